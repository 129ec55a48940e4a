#pragma once

#include "DocumentEnums.h"
#include "EditDocument.h"
#include "ExportOptions.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace orbel::vistrel {

class CaptureItem;

// An encoded export and what it is.
struct ExportResult {
    QByteArray data;
    ExportInfo info;
};

// Turns a capture and its document into output pixels (content, share frame and annotations) and
// those into PNG or JPEG bytes with their resolution. Stateless; every failure gives none. Writing
// the bytes anywhere is the caller's business.
class Exporter {
public:
    // The content rectangle with the frame and the annotations at `pixelsPerPoint` output pixels per
    // point, lowered when needed to fit OutputLimits. Opaque (white underneath) when asked, else
    // transparent where nothing covers it, with an alpha channel only when the result can have
    // transparent pixels: a transparent frame background, or no frame and an image with alpha.
    // None when the density is unusable or the bitmap cannot be made.
    static std::optional<QImage> render(const QImage& image, double pixelScale, const EditDocument& document,
                                        double pixelsPerPoint, bool opaqueBackground);

    // PNG or JPEG bytes carrying max(pixelsPerPoint, 1) × 72 dots per inch; `quality` (0 to 1) is
    // the JPEG compression quality. JPEG has no transparency: transparent pixels become white.
    static std::optional<QByteArray> encode(const QImage& image, ImageFormat format, double quality,
                                            double pixelsPerPoint);

    // Render and encode of a capture under the options: one pixel per point, or the capture's own
    // pixel scale for `retina`, lowered to respect `maxLongEdge` (frame included); JPEG is opaque.
    static std::optional<ExportResult> exportItem(const CaptureItem& item, const ExportOptions& options);

    // A transparent rendering at most `maxPixelWidth` pixels wide and never sharper than the capture;
    // its device pixel ratio makes its logical size the framed size in points.
    static std::optional<QImage> thumbnail(const CaptureItem& item, int maxPixelWidth);

    // The density (pixels per point) that exportItem renders at, limits applied.
    static double exportPixelsPerPoint(const CaptureItem& item, const ExportOptions& options);
};

} // namespace orbel::vistrel
