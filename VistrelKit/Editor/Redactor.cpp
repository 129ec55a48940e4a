#include "Redactor.h"

#include "ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbel::vistrel {

namespace {

// A coordinate times the scale, rounded outwards, kept where an int can hold it.
int gridEdge(double value, double scale, bool up, int limit) {
    const double scaled = up ? std::ceil(value * scale) : std::floor(value * scale);
    return static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(limit)));
}

// Standard deviation in pixels of the blur style for a redaction whose shorter side is
// `shorterSide` points: stronger for larger areas, never so weak that text stays readable.
double blurSigma(double shorterSide, double pixelScale) {
    return std::max(6.0, 0.45 * shorterSide) * pixelScale;
}

// Side in pixels of a pixelate cell; its colour is the average under a blur of 0.35 cell.
double pixelateCell(double shorterSide, double pixelScale) {
    return std::max(8.0, shorterSide / 2.2) * pixelScale;
}

QImage pixelate(const QImage& base, const QRect& p, double cell) {
    // The grid starts at the redaction's lower-left corner and runs right and up; each cell takes
    // the blurred colour at its centre.
    const int columns = std::max(1, static_cast<int>(std::ceil(p.width() / cell)));
    const int rows = std::max(1, static_cast<int>(std::ceil(p.height() / cell)));
    const double left = p.left();
    const double bottom = p.top() + p.height();
    const auto centreX = [&](int i) { return left + (i + 0.5) * cell; };
    const auto centreY = [&](int j) { return bottom - (j + 0.5) * cell; };

    const QRect centres(QPoint(static_cast<int>(std::floor(centreX(0))) - 1,
                               static_cast<int>(std::floor(centreY(rows - 1))) - 1),
                        QPoint(static_cast<int>(std::ceil(centreX(columns - 1))) + 1,
                               static_cast<int>(std::ceil(centreY(0))) + 1));
    const filters::BlurredImage blurred(base, centres, 0.35 * cell);
    if (!blurred.isValid())
        return {};

    std::vector<QRgb> colours(static_cast<std::size_t>(columns) * rows);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            colours[static_cast<std::size_t>(j) * columns + i] =
                filters::packPremultiplied(blurred.sample(centreX(i), centreY(j)));

    QImage out(p.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    std::vector<int> columnOf(static_cast<std::size_t>(p.width()));
    for (int x = 0; x < p.width(); ++x)
        columnOf[static_cast<std::size_t>(x)] =
            std::clamp(static_cast<int>(std::floor((x + 0.5) / cell)), 0, columns - 1);
    for (int y = 0; y < p.height(); ++y) {
        const int j =
            std::clamp(static_cast<int>(std::floor((bottom - (p.top() + y + 0.5)) / cell)), 0, rows - 1);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const QRgb* row = colours.data() + static_cast<std::ptrdiff_t>(j) * columns;
        for (int x = 0; x < p.width(); ++x)
            line[x] = row[columnOf[static_cast<std::size_t>(x)]];
    }
    return out;
}

// The picture laid on white. Made from a capture with transparent pixels it is itself partly
// transparent, and drawn over the capture it would let the covered content show through; on white
// it looks as an opaque export shows transparency. Premultiplied, so each channel gains 255 - alpha;
// the format stays, so that an opaque picture is drawn exactly as before.
QImage onWhite(const QImage& picture) {
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return {};
    for (int y = 0; y < picture.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int under = 255 - qAlpha(in[x]);
            line[x] = qRgba(qRed(in[x]) + under, qGreen(in[x]) + under, qBlue(in[x]) + under, 255);
        }
    }
    return out;
}

} // namespace

std::optional<QRect> Redactor::pixelRect(QSize baseSize, double pixelScale, const QRectF& rect) {
    const QRectF r = rect.normalized();
    if (!(pixelScale > 0) || !std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) ||
        !std::isfinite(r.height()))
        return std::nullopt;
    const int x0 = gridEdge(r.left(), pixelScale, false, baseSize.width());
    const int x1 = gridEdge(r.right(), pixelScale, true, baseSize.width());
    const int y0 = gridEdge(r.top(), pixelScale, false, baseSize.height());
    const int y1 = gridEdge(r.bottom(), pixelScale, true, baseSize.height());
    if (x1 - x0 < 1 || y1 - y0 < 1)
        return std::nullopt;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

std::optional<QImage> Redactor::redactedImage(const QImage& base, double pixelScale, const QRectF& rect,
                                              RedactStyle style) {
    if (style == RedactStyle::solid || base.isNull())
        return std::nullopt;
    const auto p = pixelRect(base.size(), pixelScale, rect);
    if (!p)
        return std::nullopt;
    const double shorterSide = std::min(p->width(), p->height()) / pixelScale;

    QImage image;
    if (style == RedactStyle::blur) {
        const filters::BlurredImage blurred(base, *p, blurSigma(shorterSide, pixelScale));
        if (blurred.isValid())
            image = blurred.render(*p);
    } else {
        image = pixelate(base, *p, pixelateCell(shorterSide, pixelScale));
    }
    if (!image.isNull() && base.hasAlphaChannel())
        image = onWhite(image);
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace orbel::vistrel
