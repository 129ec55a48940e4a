#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace orbel::platform {

class Screens;

// Where our windows open beside a status item (the drop-down panel, popovers, menus): on the
// side of the item that faces the screen, whichever edge its tray lies along, and wholly inside
// the work area of the item's screen (which leaves out the tray, struts or not). All rectangles
// are in screen space (y up).
class StatusPlacement {
public:
    enum class Edge { top, bottom, left, right };

    // The window keeps `gap` from the item and `margin` from the area's other sides.
    StatusPlacement(const QRectF& item, const QRectF& area, double gap, double margin);
    // Beside an item on its screen; where the desktop does not tell where the item is, beside
    // the pointer.
    static StatusPlacement beside(const std::optional<QRectF>& item, const Screens& screens, double gap,
                                  double margin);

    // The screen edge the item lies along: the nearest one.
    Edge edge() const { return m_edge; }
    // The rectangle our window may take, inside the work area.
    const QRectF& room() const { return m_room; }
    const QRectF& area() const { return m_area; }
    // The frame of a window of `size`, its height cut to the room's: beside the item, the side
    // that faces the item staying put as the height changes.
    QRectF frame(const QSizeF& size) const;

private:
    QRectF m_item;
    QRectF m_area;
    Edge m_edge;
    QRectF m_room;
};

} // namespace orbel::platform
