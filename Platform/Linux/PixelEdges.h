#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>

namespace orbel::platform::linuxbackend {

// The pixels a rectangle covers, each edge rounded on its own: rectangles that meet (the halves
// of an odd height) still meet, and none reaches past an edge the whole area ends on. Rounding the
// origin and the size apart would let a half grow one row into a panel.
inline QRect pixelEdges(const QRectF& rect) {
    const long left = std::lround(rect.left());
    const long top = std::lround(rect.top());
    const long right = std::lround(rect.left() + rect.width());
    const long bottom = std::lround(rect.top() + rect.height());
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

} // namespace orbel::platform::linuxbackend
