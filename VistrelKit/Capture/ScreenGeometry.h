#pragma once

#include <QPointF>
#include <QRectF>

// Conversions between the two global spaces of the screenshot tool: screen space (points, origin
// at the bottom-left of the primary screen, y up) in which the platform answers, and the top-left
// space (origin at the top-left of the primary screen, y down) in which window and element frames
// are compared with the overlay's points. The primary screen's height is the pivot; without a
// screen it is 0.
namespace orbel::vistrel::geometry {

double primaryHeight();

QRectF topLeftRect(const QRectF& screenSpace);
QPointF topLeftPoint(const QPointF& screenSpace);
QPointF screenSpacePoint(const QPointF& topLeft);

// The pointer, in top-left space.
QPointF pointerTopLeft();

} // namespace orbel::vistrel::geometry
