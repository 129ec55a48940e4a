/*
 * Turns a pointer position in y-up space into the y-down square to enlarge, clamped to the screen.
 */
#include "LoupeGeometry.h"

#include "Platform/YUpRect.h"

#include <algorithm>

namespace orbel::presentation {

QRectF loupeSource(const QPointF& point, const QRectF& screenFrame, double diameter, double zoom) {
    const double side = diameter / zoom;
    const double half = side / 2;
    const double x = point.x() - platform::minX(screenFrame) - half;
    // For a 900-point-high screen at 0, point y 880 and side 140, this gives 900 - 880 - 70 = -50,
    // clamped to 0.
    const double y = platform::maxY(screenFrame) - point.y() - half;
    // A square larger than the screen starts at its corner.
    return QRectF(std::max(0.0, std::min(x, screenFrame.width() - side)),
                  std::max(0.0, std::min(y, screenFrame.height() - side)), side, side);
}

} // namespace orbel::presentation
