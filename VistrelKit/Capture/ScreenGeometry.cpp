/*
 * Flips y about the primary screen's height, which each conversion asks the platform for again.
 */
#include "ScreenGeometry.h"

#include "Platform/Screens.h"
#include "Platform/Services.h"

namespace orbel::vistrel::geometry {

double primaryHeight() {
    const auto screens = platform::service<platform::Screens>().screens();
    return screens.empty() ? 0.0 : screens.front().frame.height();
}

// The rectangle's upper edge, y + height, becomes its new y: with a primary height of 900, y 100
// and height 200 give 600.
QRectF topLeftRect(const QRectF& r) {
    return QRectF(r.x(), primaryHeight() - (r.y() + r.height()), r.width(), r.height());
}

QPointF topLeftPoint(const QPointF& p) {
    return QPointF(p.x(), primaryHeight() - p.y());
}

// The conversion is its own inverse.
QPointF screenSpacePoint(const QPointF& p) {
    return topLeftPoint(p);
}

QPointF pointerTopLeft() {
    return topLeftPoint(platform::service<platform::Screens>().pointerLocation());
}

} // namespace orbel::vistrel::geometry
