/*
 * Drains the layout from the front, detaching each widget for deferred deletion; deleting an item
 * leaves its widget alone.
 */
#include "ClearLayout.h"

#include <QLayout>
#include <QWidget>

namespace orbel {

void clearLayoutLater(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace orbel
