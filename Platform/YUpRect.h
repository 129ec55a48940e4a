#pragma once

#include <QRectF>

namespace orbel::platform {

// Edges of a rectangle in screen space (y up). QRectF's top() and bottom() assume y down, so on
// these rectangles top() would be the visual bottom; these names say which edge is meant.
inline double minX(const QRectF& r) {
    return r.x();
}
inline double midX(const QRectF& r) {
    return r.x() + r.width() / 2;
}
inline double maxX(const QRectF& r) {
    return r.x() + r.width();
}
// The visual bottom edge.
inline double minY(const QRectF& r) {
    return r.y();
}
inline double midY(const QRectF& r) {
    return r.y() + r.height() / 2;
}
// The visual top edge.
inline double maxY(const QRectF& r) {
    return r.y() + r.height();
}

} // namespace orbel::platform
