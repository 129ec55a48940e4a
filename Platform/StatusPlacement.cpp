#include "StatusPlacement.h"

#include "Screens.h"
#include "YUpRect.h"

#include <algorithm>
#include <array>

namespace orbel::platform {

namespace {

// Distances are negative where the item lies beyond that side of the area (in a tray the area
// leaves out): that side is then the nearest.
StatusPlacement::Edge nearestEdge(const QRectF& item, const QRectF& area) {
    using Edge = StatusPlacement::Edge;
    struct Distance {
        Edge edge;
        double distance;
    };
    const std::array<Distance, 4> distances{
        Distance{Edge::top, maxY(area) - maxY(item)}, Distance{Edge::bottom, minY(item) - minY(area)},
        Distance{Edge::left, minX(item) - minX(area)}, Distance{Edge::right, maxX(area) - maxX(item)}};
    return std::ranges::min(distances, {}, &Distance::distance).edge;
}

} // namespace

StatusPlacement::StatusPlacement(const QRectF& item, const QRectF& area, double gap, double margin)
    : m_item(item), m_area(area), m_edge(nearestEdge(item, area)) {
    double left = minX(area) + margin;
    double right = maxX(area) - margin;
    double bottom = minY(area) + margin;
    double top = maxY(area) - margin;
    switch (m_edge) {
    case Edge::top:
        top = std::min(maxY(area), minY(item) - gap);
        break;
    case Edge::bottom:
        bottom = std::max(minY(area), maxY(item) + gap);
        break;
    case Edge::left:
        left = std::max(minX(area), maxX(item) + gap);
        break;
    case Edge::right:
        right = std::min(maxX(area), minX(item) - gap);
        break;
    }
    m_room = QRectF(left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom));
}

StatusPlacement StatusPlacement::beside(const std::optional<QRectF>& item, const Screens& screens, double gap,
                                        double margin) {
    const QRectF anchor = item ? *item : QRectF(screens.pointerLocation(), QSizeF(0, 0));
    QRectF area = anchor;
    if (auto screen = screens.screenAt(anchor.center()))
        area = screen->visibleFrame;
    else if (auto main = screens.mainScreen())
        area = main->visibleFrame;
    return StatusPlacement(anchor, area, gap, margin);
}

QRectF StatusPlacement::frame(const QSizeF& size) const {
    const double height = std::min(size.height(), m_room.height());
    double x = 0;
    double y = 0;
    switch (m_edge) {
    case Edge::top:
    case Edge::bottom:
        // Centred on the item; the right-hand limit last, so a narrow room keeps its right margin.
        x = std::min(std::max(midX(m_item) - size.width() / 2, minX(m_room)), maxX(m_room) - size.width());
        y = m_edge == Edge::top ? maxY(m_room) - height : minY(m_room);
        break;
    case Edge::left:
    case Edge::right:
        x = m_edge == Edge::left ? minX(m_room) : maxX(m_room) - size.width();
        // Level with the item's top, moved up as far as the room's bottom asks.
        y = std::max(std::min(maxY(m_item), maxY(m_room)) - height, minY(m_room));
        break;
    }
    return QRectF(x, y, size.width(), height);
}

} // namespace orbel::platform
