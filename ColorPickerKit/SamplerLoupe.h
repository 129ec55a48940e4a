#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

// The sampler's loupe: a round magnifier centred on the pointer, the pixels around the one under
// it drawn large on a grid, that pixel framed, and the value it gives written below. Measured in
// the sampler window's points (origin top-left, y down).
namespace orbel::colorpicker::loupe {

// Pixels across the magnifier; odd, so one pixel lies in the middle.
inline constexpr int kCells = 15;
// Points per magnified pixel.
inline constexpr double kCellSide = 9;

// The pixel of the still under the pointer, kept on the still.
QPoint hotspotPixel(const QPointF& pointer, double pixelScale, const QSize& still);
// The pixels the magnifier shows around the hotspot (part of it may lie off the still).
QRect sourcePixels(const QPoint& hotspot);
// The magnifier's circle, centred on the pointer.
QRectF lensFrame(const QPointF& pointer);
// Everything the loupe paints for a pointer there: the lens, its ring and the value below.
QRect paintedBounds(const QPointF& pointer);

// Draws the loupe over what is already painted.
void paint(QPainter& painter, const QImage& still, const QPointF& pointer, const QPoint& hotspot,
           const QString& value);

} // namespace orbel::colorpicker::loupe
