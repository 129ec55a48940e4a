#include "DropShadow.h"

#include "ImageFilters.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace orbel::vistrel {

namespace {

// Paints the shadow alone: the shapes are drawn into a coverage mask in device pixels (on a coarser
// grid for wide blurs, which lose nothing by it), the mask is blurred, tinted and laid down offset.
void castShadow(QPainter& painter, const DropShadow& shadow, const QRectF& bounds,
                const std::function<void(QPainter&)>& paint) {
    if (shadow.color.alpha() == 0 || !bounds.isValid())
        return;
    QPaintDevice* device = painter.device();
    if (!device)
        return;
    const QTransform toDevice = painter.deviceTransform();
    // The device's own part of that: its pixel ratio and, for a widget inside a window, the
    // widget's place in the window it paints into.
    const QTransform base = painter.worldTransform().inverted() * toDevice;

    const double sigma = std::isfinite(shadow.blur) ? std::max(0.0, shadow.blur / 2) : 0.0;
    const int factor = std::max(1, static_cast<int>(std::floor(sigma / 3)));
    const double maskSigma = sigma / factor;
    const auto radii = filters::boxRadii(maskSigma);
    const double margin = (radii[0] + radii[1] + radii[2] + 2) * factor;

    QRectF area = toDevice.mapRect(bounds).adjusted(-margin, -margin, margin, margin);
    // Only shapes whose shadow can land on the visible, unclipped part of the device matter.
    QRectF visible = base.mapRect(QRectF(0, 0, device->width(), device->height()));
    if (painter.hasClipping())
        visible &= toDevice.mapRect(painter.clipBoundingRect());
    area &= visible.translated(-shadow.offset).adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty())
        return;

    const double ox = std::floor(area.left());
    const double oy = std::floor(area.top());
    const int width = static_cast<int>(std::ceil((area.right() - ox) / factor)) + 1;
    const int height = static_cast<int>(std::ceil((area.bottom() - oy) / factor)) + 1;
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull())
        return;
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHints(painter.renderHints());
        maskPainter.setTransform(toDevice * QTransform::fromTranslate(-ox, -oy) *
                                 QTransform::fromScale(1.0 / factor, 1.0 / factor));
        paint(maskPainter);
    }

    std::vector<float> coverage(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x)
            coverage[static_cast<std::size_t>(y) * width + x] = static_cast<float>(qAlpha(line[x]));
    }
    filters::boxBlur(coverage, width, height, 1, maskSigma);

    // Every coverage level maps to one tinted pixel.
    std::array<QRgb, 256> tint{};
    const float alpha = static_cast<float>(shadow.color.alphaF());
    for (int level = 0; level < 256; ++level) {
        const float a = static_cast<float>(level) * alpha;
        tint[static_cast<std::size_t>(level)] = filters::packPremultiplied(
            {a, a * static_cast<float>(shadow.color.redF()), a * static_cast<float>(shadow.color.greenF()),
             a * static_cast<float>(shadow.color.blueF())});
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        const float* row = coverage.data() + static_cast<std::ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x)
            line[x] = tint[static_cast<std::size_t>(std::clamp(static_cast<int>(row[x] + 0.5f), 0, 255))];
    }

    painter.save();
    // Laid down in device pixels.
    painter.setTransform(base.inverted());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!shadow.covered.isEmpty()) {
        QPainterPath visible;
        visible.addRect(QRectF(ox, oy, width * factor, height * factor).translated(shadow.offset));
        QPainterPath hidden;
        hidden.addRect(toDevice.mapRect(shadow.covered));
        painter.setClipPath(visible.subtracted(hidden), Qt::IntersectClip);
    }
    painter.drawImage(QRectF(ox + shadow.offset.x(), oy + shadow.offset.y(), width * factor, height * factor),
                      mask);
    painter.restore();
}

} // namespace

void DropShadow::draw(QPainter& painter, const QRectF& bounds,
                      const std::function<void(QPainter&)>& paint) const {
    castShadow(painter, *this, bounds, paint);
    paint(painter);
}

} // namespace orbel::vistrel
