#include "EdgePanels.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

QRect besideEdgePanels(const QRect& screen, QRect available, const std::vector<QRect>& panels) {
    for (const QRect& panel : panels) {
        const QRect part = panel.intersected(screen);
        if (part.isEmpty())
            continue;
        const bool atTop = part.top() == screen.top();
        const bool atBottom = part.bottom() == screen.bottom();
        // A bar, or a tray in a corner, moves the top or bottom edge; a dock as tall as the screen
        // moves a side.
        if (atTop != atBottom) {
            if (atTop)
                available.setTop(std::max(available.top(), part.bottom() + 1));
            else
                available.setBottom(std::min(available.bottom(), part.top() - 1));
        } else if (part.left() == screen.left()) {
            available.setLeft(std::max(available.left(), part.right() + 1));
        } else if (part.right() == screen.right()) {
            available.setRight(std::min(available.right(), part.left() - 1));
        }
    }
    return available;
}

} // namespace orbel::platform::linuxbackend
