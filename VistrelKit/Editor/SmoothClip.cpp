#include "SmoothClip.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace orbel::vistrel {

namespace {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath shape;
    if (radius > 0)
        shape.addRoundedRect(rect, radius, radius);
    else
        shape.addRect(rect);
    return shape;
}

// What lies outside the shape but within `margin` user units of its rectangle.
QPainterPath outside(const QRectF& rect, double radius, double margin) {
    QPainterPath frame;
    frame.addRect(rect.adjusted(-margin, -margin, margin, margin));
    return frame.subtracted(roundedRect(rect, radius));
}

bool onPixelGrid(const QRectF& r) {
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    return whole(r.left()) && whole(r.top()) && whole(r.right()) && whole(r.bottom());
}

// Paints straight into the image under a clip one pixel larger than the shape, then mixes the
// pixels along the edge back with what was there before, by how much of each lies outside.
void drawIntoImage(QPainter& painter, QImage& target, const QRectF& rect, double radius,
                   const std::function<void(QPainter&)>& paint) {
    const QTransform toDevice = painter.deviceTransform();
    const QRectF deviceRect = toDevice.mapRect(rect);
    const QRect outer = deviceRect.toAlignedRect().intersected(target.rect());
    if (outer.isEmpty())
        return;

    const int cornerW =
        std::min(outer.width(), static_cast<int>(std::ceil(radius * std::abs(toDevice.m11()))) + 2);
    const int cornerH =
        std::min(outer.height(), static_cast<int>(std::ceil(radius * std::abs(toDevice.m22()))) + 2);
    QRegion edge;
    edge += QRect(outer.left(), outer.top(), cornerW, cornerH);
    edge += QRect(outer.right() - cornerW + 1, outer.top(), cornerW, cornerH);
    edge += QRect(outer.left(), outer.bottom() - cornerH + 1, cornerW, cornerH);
    edge += QRect(outer.right() - cornerW + 1, outer.bottom() - cornerH + 1, cornerW, cornerH);
    edge += QRect(outer.left(), outer.top(), outer.width(), 2);
    edge += QRect(outer.left(), outer.bottom() - 1, outer.width(), 2);
    edge += QRect(outer.left(), outer.top(), 2, outer.height());
    edge += QRect(outer.right() - 1, outer.top(), 2, outer.height());
    edge &= outer;

    std::vector<QRect> patches(edge.begin(), edge.end());
    std::vector<QImage> before;
    before.reserve(patches.size());
    for (const QRect& patch : patches)
        before.push_back(target.copy(patch));

    painter.save();
    painter.setClipRect(toDevice.inverted().mapRect(QRectF(outer)), Qt::IntersectClip);
    paint(painter);
    painter.restore();

    const double unit = 2 / std::max(1e-9, std::min(std::abs(toDevice.m11()), std::abs(toDevice.m22())));
    const QPainterPath cut = outside(rect, radius, unit);
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const QRect& patch = patches[i];
        QImage coverage(patch.size(), QImage::Format_ARGB32_Premultiplied);
        coverage.fill(Qt::transparent);
        {
            QPainter mask(&coverage);
            mask.setRenderHint(QPainter::Antialiasing);
            mask.setTransform(toDevice * QTransform::fromTranslate(-patch.x(), -patch.y()));
            mask.fillPath(cut, Qt::black);
        }
        for (int y = 0; y < patch.height(); ++y) {
            auto* now = reinterpret_cast<QRgb*>(target.scanLine(patch.y() + y)) + patch.x();
            const auto* was = reinterpret_cast<const QRgb*>(before[i].constScanLine(y));
            const auto* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
            for (int x = 0; x < patch.width(); ++x) {
                const int a = qAlpha(cover[x]);
                if (a == 0)
                    continue;
                const auto mix = [a](int current, int previous) {
                    return (current * (255 - a) + previous * a + 127) / 255;
                };
                now[x] = qRgba(mix(qRed(now[x]), qRed(was[x])), mix(qGreen(now[x]), qGreen(was[x])),
                               mix(qBlue(now[x]), qBlue(was[x])), mix(qAlpha(now[x]), qAlpha(was[x])));
            }
        }
    }
}

// Paints into a layer the size of the shape, erases the layer outside the shape with smooth edges,
// and lays the layer down.
void drawThroughLayer(QPainter& painter, const QRectF& rect, double radius,
                      const std::function<void(QPainter&)>& paint) {
    QPaintDevice* device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    const double dpr = std::max(1e-6, device->devicePixelRatio());
    QRectF area = toDevice.mapRect(rect);
    area &= QRectF(0, 0, device->width() * dpr, device->height() * dpr);
    if (painter.hasClipping())
        area &= toDevice.mapRect(painter.clipBoundingRect());
    const QRect pixels = area.toAlignedRect();
    if (pixels.isEmpty())
        return;
    QImage layer(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        painter.save();
        painter.setClipPath(roundedRect(rect, radius), Qt::IntersectClip);
        paint(painter);
        painter.restore();
        return;
    }
    layer.fill(Qt::transparent);
    const QTransform toLayer = toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y());
    {
        QPainter inner(&layer);
        inner.setRenderHints(painter.renderHints());
        inner.setTransform(toLayer);
        inner.save();
        paint(inner);
        inner.restore();
        const double unit = 2 / std::max(1e-9, std::min(std::abs(toLayer.m11()), std::abs(toLayer.m22())));
        inner.setRenderHint(QPainter::Antialiasing, true);
        inner.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        inner.fillPath(outside(rect, radius, unit), Qt::black);
    }
    painter.save();
    painter.resetTransform();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(pixels.x() / dpr, pixels.y() / dpr, pixels.width() / dpr, pixels.height() / dpr),
                      layer);
    painter.restore();
}

} // namespace

void SmoothClip::draw(QPainter& painter, const QRectF& rect, double radius,
                      const std::function<void(QPainter&)>& paint) {
    QPaintDevice* device = painter.device();
    const QTransform toDevice = painter.deviceTransform();
    radius = std::isfinite(radius) ? std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2) : 0.0;

    if (!device || toDevice.type() > QTransform::TxScale) {
        // Rotated or sheared: only the painter's own clip is available.
        painter.save();
        painter.setClipPath(roundedRect(rect, radius), Qt::IntersectClip);
        paint(painter);
        painter.restore();
        return;
    }
    if (radius <= 0 && onPixelGrid(toDevice.mapRect(rect))) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        paint(painter);
        painter.restore();
        return;
    }
    if (device->devType() == QInternal::Image) {
        auto* image = static_cast<QImage*>(device);
        const auto format = image->format();
        if ((format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
            image->devicePixelRatio() == 1) {
            drawIntoImage(painter, *image, rect, radius, paint);
            return;
        }
    }
    drawThroughLayer(painter, rect, radius, paint);
}

} // namespace orbel::vistrel
