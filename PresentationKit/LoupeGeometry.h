#pragma once

#include <QPointF>
#include <QRectF>

namespace orbel::presentation {

// The square of screen the loupe enlarges around a point: diameter / zoom points on a side,
// centred on the point but kept inside the screen, so near an edge the content stops scrolling
// while the disc stays on the pointer. The point and frame are in screen space (y up); the
// square comes in the screen's own top-left space (y down), as its frames are.
QRectF loupeSource(const QPointF& point, const QRectF& screenFrame, double diameter, double zoom);

} // namespace orbel::presentation
