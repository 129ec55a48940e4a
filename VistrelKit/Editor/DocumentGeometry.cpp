/*
 * Small pure helpers for points and rectangles in capture points, used to compare, build, enlarge
 * and measure them.
 */
#include "DocumentGeometry.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel::geometry {

bool exactlyEqual(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

bool exactlyEqual(QRectF a, QRectF b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Corners (8, 2) and (3, 6) give x 3, y 2, width 5, height 4.
QRectF spannedRect(QPointF a, QPointF b) {
    const double x = std::min(a.x(), b.x());
    const double y = std::min(a.y(), b.y());
    return QRectF(x, y, std::abs(a.x() - b.x()), std::abs(a.y() - b.y()));
}

QRectF grown(const QRectF& rect, double amount) {
    return rect.adjusted(-amount, -amount, amount, amount);
}

bool containsRect(const QRectF& outer, const QRectF& inner) {
    // Normalizing puts the edges in order first: x 10 with width -4 spans 6 to 10.
    const QRectF o = outer.normalized();
    const QRectF i = inner.normalized();
    return i.left() >= o.left() && i.top() >= o.top() && i.right() <= o.right() && i.bottom() <= o.bottom();
}

QSizeF pointSize(const QImage& image, double pixelScale) {
    return QSizeF(image.width() / pixelScale, image.height() / pixelScale);
}

} // namespace orbel::vistrel::geometry
