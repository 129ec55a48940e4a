#pragma once

#include "WindowInfo.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

namespace orbel::vistrel {

// A control of another application, its frame clipped to its window (top-left space), and the
// label the overlay shows for it.
struct ElementInfo {
    QRectF frame;
    QString role;

    bool operator==(const ElementInfo&) const = default;
};

// Walks another application's accessibility tree from the element under a point up to its
// window. One per overlay session.
class ElementLocator {
public:
    // Innermost first; never empty: the last entry covers the window ("Janela"), unless an
    // element already covers it.
    std::vector<ElementInfo> chain(const QPointF& point, const WindowInfo& window) const;
};

} // namespace orbel::vistrel
