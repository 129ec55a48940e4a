#include "SamplerLoupe.h"

#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orbel::colorpicker::loupe {

namespace {

constexpr double kLensSide = kCells * kCellSide;
constexpr double kRingWidth = 3;
constexpr double kLabelGap = 8;
constexpr double kLabelHeight = 22;
constexpr double kLabelWidth = 180;
const QColor kGrid = QColor::fromRgbF(0, 0, 0, 0.12f);
const QColor kLabelBackground = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.85f);

QRectF labelBox(const QRectF& lens, double width) {
    return QRectF(lens.center().x() - width / 2, lens.bottom() + kRingWidth + kLabelGap, width, kLabelHeight);
}

} // namespace

QPoint hotspotPixel(const QPointF& pointer, double pixelScale, const QSize& still) {
    const int x = static_cast<int>(std::floor(pointer.x() * pixelScale));
    const int y = static_cast<int>(std::floor(pointer.y() * pixelScale));
    return QPoint(std::clamp(x, 0, std::max(0, still.width() - 1)),
                  std::clamp(y, 0, std::max(0, still.height() - 1)));
}

QRect sourcePixels(const QPoint& hotspot) {
    return QRect(hotspot.x() - kCells / 2, hotspot.y() - kCells / 2, kCells, kCells);
}

QRectF lensFrame(const QPointF& pointer) {
    return QRectF(pointer.x() - kLensSide / 2, pointer.y() - kLensSide / 2, kLensSide, kLensSide);
}

QRect paintedBounds(const QPointF& pointer) {
    const QRectF lens = lensFrame(pointer).adjusted(-kRingWidth, -kRingWidth, kRingWidth, kRingWidth);
    // A little more than is drawn, for antialiasing and the soft shadow.
    return lens.united(labelBox(lensFrame(pointer), kLabelWidth)).toAlignedRect().adjusted(-4, -4, 4, 6);
}

void paint(QPainter& painter, const QImage& still, const QPointF& pointer, const QPoint& hotspot,
           const QString& value) {
    const QRectF lens = lensFrame(pointer);
    QPainterPath circle;
    circle.addEllipse(lens);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int ring = 3; ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addEllipse(lens.translated(0, 2).adjusted(-ring - 2, -ring - 2, ring + 2, ring + 2));
        painter.fillPath(shadow, QColor::fromRgbF(0, 0, 0, 0.08f));
    }
    painter.fillPath(circle, Qt::black);
    painter.setClipPath(circle);
    // Whole pixels, unsmoothed: the part of the source lying off the still stays black.
    const QRect source = sourcePixels(hotspot);
    const QRect onStill = source.intersected(still.rect());
    if (!onStill.isEmpty()) {
        const QRectF target(lens.x() + (onStill.x() - source.x()) * kCellSide,
                            lens.y() + (onStill.y() - source.y()) * kCellSide, onStill.width() * kCellSide,
                            onStill.height() * kCellSide);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, still, QRectF(onStill));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kGrid, 1));
    for (int i = 1; i < kCells; ++i) {
        const double x = lens.x() + i * kCellSide;
        const double y = lens.y() + i * kCellSide;
        painter.drawLine(QPointF(x, lens.top()), QPointF(x, lens.bottom()));
        painter.drawLine(QPointF(lens.left(), y), QPointF(lens.right(), y));
    }
    const QRectF middle(lens.x() + (kCells / 2) * kCellSide, lens.y() + (kCells / 2) * kCellSide, kCellSide,
                        kCellSide);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(middle.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(middle);
    painter.setClipping(false);

    painter.setRenderHint(QPainter::Antialiasing);
    const QColor picked = still.valid(hotspot) ? QColor(still.pixel(hotspot)) : QColor(Qt::black);
    painter.setPen(QPen(picked, kRingWidth));
    painter.drawEllipse(lens.adjusted(-kRingWidth / 2, -kRingWidth / 2, kRingWidth / 2, kRingWidth / 2));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1));
    painter.drawEllipse(
        lens.adjusted(-kRingWidth - 0.5, -kRingWidth - 0.5, kRingWidth + 0.5, kRingWidth + 0.5));

    const QFont font = theme::systemFont(11, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString text = metrics.elidedText(value, Qt::ElideRight, kLabelWidth - 16);
    const QRectF box = labelBox(lens, metrics.horizontalAdvance(text) + 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLabelBackground);
    painter.drawRoundedRect(box, 6, 6);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace orbel::colorpicker::loupe
