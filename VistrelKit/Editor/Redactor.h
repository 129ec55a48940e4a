#pragma once

#include "DocumentEnums.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <optional>

namespace orbel::vistrel {

// Makes the picture that a pixelate or blur redaction lays over a capture: the capture's own pixels
// under the rectangle, made unreadable. Always computed from the unedited capture, never from what
// is drawn, so redactions never see each other. Stateless and safe to use from any thread.
class Redactor {
public:
    // `rect` in points of `base` (origin top-left), expanded outwards to whole pixels of `base` and
    // clipped to it. The image covers exactly that pixel rectangle (see pixelRect) and is opaque, so
    // nothing under it shows: where `base` is transparent the effect is laid on white. None for the
    // solid style, which is a plain fill, and for a rectangle that covers less than one pixel.
    static std::optional<QImage> redactedImage(const QImage& base, double pixelScale, const QRectF& rect,
                                               RedactStyle style);

    // The pixels of `base` that a redaction of `rect` covers: the rectangle expanded outwards to the
    // pixel grid and clipped to the image; none when that leaves less than one pixel.
    static std::optional<QRect> pixelRect(QSize baseSize, double pixelScale, const QRectF& rect);
};

} // namespace orbel::vistrel
