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

// Where the loupe's two parts go for a pointer there.
struct Placement {
    // The magnifier's circle: centred on the pointer, moved in from an edge it would cross.
    QRectF lens;
    // The value's box, as wide as its text: below the lens, or above it where there is no room.
    QRectF label;
};
// The placement inside `bounds` (the sampler window's rectangle), so that neither the lens nor
// the value leaves the display the pointer is on.
Placement place(const QPointF& pointer, const QString& value, const QRectF& bounds);
// Everything the loupe paints at that placement: the lens, its ring, its shadow and the value.
QRect paintedBounds(const Placement& placement);

// Draws the loupe over what is already painted, within the painter's clip.
void paint(QPainter& painter, const QImage& still, const Placement& placement, const QPoint& hotspot,
           const QString& value);

} // namespace orbel::colorpicker::loupe
