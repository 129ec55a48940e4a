/*
 * Hit-tests points against screens and converts between y-up screen space and Qt's y-down
 * coordinates, with the primary screen's geometry, read afresh on each conversion, as the anchor.
 */
#include "Screens.h"

#include "YUpRect.h"

#include <cmath>

namespace orbel::platform {

std::optional<Screen> Screens::screenAt(const QPointF& point) const {
    return platform::screenAt(screens(), point);
}

std::optional<Screen> screenAt(const std::vector<Screen>& screens, const QPointF& point) {
    for (const Screen& screen : screens) {
        const QRectF& f = screen.frame;
        // Because y grows upwards, the inclusive end flips between the axes: left edge on x, top
        // edge on y. A point on a shared edge thus matches one neighbour, not both.
        if (point.x() >= minX(f) && point.x() < maxX(f) && point.y() > minY(f) && point.y() <= maxY(f))
            return screen;
    }
    return std::nullopt;
}

// Screen space puts its origin at the primary screen's bottom-left corner; Qt puts the origin
// at the top-left of the virtual desktop, where the primary screen may sit anywhere.
QRect Screens::toQt(const QRectF& rect) const {
    const QRect primary = primaryGeometryInQt();
    // With the primary at (1920, 0) sized 1920x1080, a rectangle at (100, 200) sized 300x400 has
    // its top at 600 and becomes (2020, 480).
    const double top = primary.y() + primary.height() - maxY(rect);
    return QRect(static_cast<int>(std::lround(primary.x() + minX(rect))), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

QRectF Screens::fromQt(const QRect& rect) const {
    const QRect primary = primaryGeometryInQt();
    // Adds the height because QRect::bottom() is one less than the true edge.
    const double y = primary.y() + primary.height() - (rect.y() + rect.height());
    return QRectF(rect.x() - primary.x(), y, rect.width(), rect.height());
}

QPoint Screens::toQt(const QPointF& point) const {
    const QRect primary = primaryGeometryInQt();
    return QPoint(static_cast<int>(std::lround(primary.x() + point.x())),
                  static_cast<int>(std::lround(primary.y() + primary.height() - point.y())));
}

QPointF Screens::fromQt(const QPoint& point) const {
    const QRect primary = primaryGeometryInQt();
    return QPointF(point.x() - primary.x(), primary.y() + primary.height() - point.y());
}

} // namespace orbel::platform
