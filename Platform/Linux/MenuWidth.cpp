/*
 * Takes what the menu's size hint exceeds `width` by off its widest item text, shortens the texts
 * longer than that, then does the same for each submenu.
 */
#include "MenuWidth.h"

#include <QFontMetrics>
#include <QMenu>

#include <algorithm>

namespace orbel::platform::linuxbackend {

void boundMenuWidth(QMenu& menu, int width) {
    // With a hint of 500, a width of 400 and a widest text of 300, texts may keep 200.
    const int excess = menu.sizeHint().width() - width;
    if (excess > 0) {
        const QFontMetrics metrics(menu.font());
        int widest = 0;
        for (const QAction* action : menu.actions())
            widest = std::max(widest, metrics.horizontalAdvance(action->text()));
        // The icon, the margins and the key column stay: only the texts give up the excess.
        const int allowed = std::max(0, widest - excess);
        for (QAction* action : menu.actions()) {
            if (metrics.horizontalAdvance(action->text()) > allowed)
                action->setText(metrics.elidedText(action->text(), Qt::ElideRight, allowed));
        }
    }
    // Outside the test above, since a menu that fits can still open a submenu that does not.
    for (const QAction* action : menu.actions()) {
        if (action->menu())
            boundMenuWidth(*action->menu(), width);
    }
}

} // namespace orbel::platform::linuxbackend
