/*
 * Renders a capture with its frame and annotations into a bitmap, then encodes that bitmap as PNG
 * or JPEG. An export first settles one density from the options and the size limits, and passes it
 * to both rendering and encoding so that the stored resolution follows the pixels. Thumbnails take
 * the same rendering path with a density derived from their width, and skip encoding. Layout is
 * done in points, and the painter's scale turns it into pixels.
 */
#include "Exporter.h"

#include "AnnotationRenderer.h"
#include "CaptureItem.h"
#include "DocumentGeometry.h"
#include "FrameRenderer.h"
#include "OutputLimits.h"
#include "PngEncoder.h"
#include "SmoothClip.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {

// Draws the capture upright into its point rectangle at the origin. A strong reduction (thumbnails)
// is done by area averaging beforehand, since the painter's bilinear sampling would skip pixels.
void drawCapture(QPainter& painter, const QImage& image, double pixelScale, const QRectF& content) {
    const QSizeF size = geometry::pointSize(image, pixelScale);
    const QTransform toDevice = painter.deviceTransform();
    // Output pixels per capture pixel: 0.2 pixels per point on a capture with 2 pixels per point
    // gives 0.1.
    const double reduction = toDevice.m11() / pixelScale;
    if (toDevice.type() <= QTransform::TxScale && reduction > 0 && reduction < 0.5 &&
        std::abs(toDevice.m22() - toDevice.m11()) < 1e-9) {
        // The crop is rounded outwards to whole capture pixels, so partly covered edge pixels are
        // kept, and then limited to the image.
        const QRect source = QRectF(content.x() * pixelScale, content.y() * pixelScale,
                                    content.width() * pixelScale, content.height() * pixelScale)
                                 .toAlignedRect()
                                 .intersected(image.rect());
        // At least one pixel each way: a 3-pixel strip at 0.1 would round to 0 and give no image.
        const QSize target(std::max(1, static_cast<int>(std::lround(source.width() * reduction))),
                           std::max(1, static_cast<int>(std::lround(source.height() * reduction))));
        const QImage reduced =
            image.copy(source).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!reduced.isNull()) {
            // Placed by the rounded source rectangle, not by the content, or the outward rounding
            // would shift and stretch the picture. If the reduction failed, the direct drawing
            // below takes over.
            painter.drawImage(QRectF(source.x() / pixelScale, source.y() / pixelScale,
                                     source.width() / pixelScale, source.height() / pixelScale),
                              reduced);
            return;
        }
    }
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
}

// Works in double, so the area cannot overflow an integer and the sides are checked before they
// are cast to int.
bool withinLimits(double width, double height) {
    return width >= 1 && height >= 1 && width <= OutputLimits::kMaxSide && height <= OutputLimits::kMaxSide &&
           width * height <= static_cast<double>(OutputLimits::kMaxPixels);
}

} // namespace

std::optional<QImage> Exporter::render(const QImage& image, double pixelScale, const EditDocument& document,
                                       double pixelsPerPoint, bool opaqueBackground) {
    // The negated comparison also turns away NaN; infinity needs its own test.
    if (image.isNull() || !(pixelsPerPoint > 0) || !std::isfinite(pixelsPerPoint))
        return std::nullopt;
    const double scale = CaptureItem::sanitizedPixelScale(pixelScale);
    const QRectF content = document.contentRect(geometry::pointSize(image, scale));
    const FrameStyle& frame = document.frame;
    const double padding = frame.effectivePadding();
    // Padding counts on both sides: 800 points of content with 56 of padding make 912. With the
    // frame off it is 0 and the canvas equals the content.
    const QSizeF canvas(content.width() + 2 * padding, content.height() + 2 * padding);

    // However large a stored document makes the canvas, the bitmap stays within the limits.
    const double ppp = OutputLimits::pixelsPerPoint(canvas, pixelsPerPoint);
    if (!(ppp > 0) || !std::isfinite(ppp))
        return std::nullopt;
    // Whole pixels, and at least one, so a very thin canvas still gives a bitmap.
    const double width = std::max(1.0, std::round(ppp * canvas.width()));
    const double height = std::max(1.0, std::round(ppp * canvas.height()));
    if (!withinLimits(width, height))
        return std::nullopt;

    // With a frame on, only its background decides, since it lies under the whole canvas; without
    // one, the capture's own alpha does.
    const bool alpha =
        !opaqueBackground && (frame.enabled ? frame.background().colors.empty() : image.hasAlphaChannel());
    QImage output(static_cast<int>(width), static_cast<int>(height),
                  alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (output.isNull())
        return std::nullopt;
    output.setColorSpace(QColorSpace(QColorSpace::SRgb));
    output.fill(alpha ? QColor(Qt::transparent) : QColor(Qt::white));

    QPainter painter(&output);
    if (!painter.isActive())
        return std::nullopt;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Scales by the rounded size rather than by ppp, so the canvas fills the bitmap exactly: 100.4
    // points at density 1 become 100 pixels, a scale of about 0.996.
    painter.scale(width / canvas.width(), height / canvas.height());

    QRectF slot(QPointF(0, 0), content.size());
    double radius = 0;
    if (frame.enabled) {
        // Painting order matters: background, then shadow, then the capture over both.
        FrameRenderer::drawBackground(frame.background(), QRectF(QPointF(0, 0), canvas), painter);
        slot.moveTo(padding, padding);
        radius = frame.effectiveCornerRadius(content.size());
        if (frame.shadow)
            FrameRenderer::drawContentShadow(frame, slot, ppp, painter);
    }

    const AnnotationRenderer::Environment environment{image, scale, ppp, nullptr, std::nullopt};
    SmoothClip::draw(painter, slot, radius, [&](QPainter& p) {
        // Moves the content's corner onto the slot's corner: content starting at x = 30 with
        // padding 56 shifts by 26 and lands at 56. Annotations share this shift, so they stay
        // fixed to the capture when it is cropped.
        p.translate(padding - content.x(), padding - content.y());
        drawCapture(p, image, scale, content);
        AnnotationRenderer::draw(document.annotations, p, environment);
    });
    painter.end();
    return output;
}

std::optional<QByteArray> Exporter::encode(const QImage& image, ImageFormat format, double quality,
                                           double pixelsPerPoint) {
    if (image.isNull())
        return std::nullopt;
    QImage picture = image;
    // Flattens onto white before encoding. The new bitmap starts without a colour space, so the
    // source's is copied over afterwards.
    if (format == ImageFormat::jpeg && picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        if (flat.isNull())
            return std::nullopt;
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        flat.setColorSpace(picture.colorSpace());
        picture = flat;
    }
    const double density = std::isfinite(pixelsPerPoint) ? std::max(pixelsPerPoint, 1.0) : 1.0;
    // 72 points per inch and 0.0254 metres per inch: density 2 is 144 dots per inch, stored as
    // 5669 per metre.
    const int dotsPerMeter = static_cast<int>(std::lround(density * 72 / 0.0254));
    if (format == ImageFormat::png)
        return PngEncoder::encode(picture, dotsPerMeter);

    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    // A quality that is not finite falls back to 0.85; others are clamped and scaled, so 0.85
    // becomes 85.
    const double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 0.85;
    writer.setQuality(static_cast<int>(std::lround(q * 100)));
    if (!writer.write(picture))
        return std::nullopt;
    return bytes;
}

double Exporter::exportPixelsPerPoint(const CaptureItem& item, const ExportOptions& options) {
    double ppp = options.outputScale == OutputScale::retina ? item.pixelScale() : 1.0;
    const QSizeF framed = item.document().framedSize(item.imageSize());
    // A limit of zero or less counts as no limit.
    if (options.maxLongEdge && *options.maxLongEdge > 0) {
        // The limit only ever scales down.
        const double longSide = std::max(framed.width(), framed.height());
        // For example, 2000 points at density 2 would be 4000 pixels; a limit of 1000 lowers the
        // density to 0.5.
        if (ppp * longSide > static_cast<double>(*options.maxLongEdge))
            ppp = static_cast<double>(*options.maxLongEdge) / longSide;
    }
    return OutputLimits::pixelsPerPoint(framed, ppp);
}

std::optional<ExportResult> Exporter::exportItem(const CaptureItem& item, const ExportOptions& options) {
    const double ppp = exportPixelsPerPoint(item, options);
    const auto image =
        render(item.image(), item.pixelScale(), item.document(), ppp, options.format == ImageFormat::jpeg);
    if (!image)
        return std::nullopt;
    auto data = encode(*image, options.format, options.jpegQuality, ppp);
    if (!data)
        return std::nullopt;
    // The byte count must be read before the next line moves the data away.
    const ExportInfo info{image->width(), image->height(), data->size(), options.format};
    return ExportResult{std::move(*data), info};
}

std::optional<QImage> Exporter::thumbnail(const CaptureItem& item, int maxPixelWidth) {
    const QSizeF framed = item.document().framedSize(item.imageSize());
    // A 3000-point capture with a limit of 300 gets density 0.1. The floor of 1 avoids dividing by
    // zero, and a limit of zero or less gives a density that render refuses.
    const double ppp = std::min(maxPixelWidth / std::max(1.0, framed.width()), item.pixelScale());
    auto image = render(item.image(), item.pixelScale(), item.document(), ppp, false);
    if (!image)
        return std::nullopt;
    // Sized in points: a thumbnail of a 3000-point capture is 3000 points wide, whatever its pixels.
    if (framed.width() > 0)
        image->setDevicePixelRatio(image->width() / framed.width());
    return image;
}

} // namespace orbel::vistrel
