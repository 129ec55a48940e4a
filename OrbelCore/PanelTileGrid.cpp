/*
 * Supplies the adaptive grid with a column width measured from the tiles it currently holds.
 */
#include "PanelTileGrid.h"

#include "PanelTile.h"

#include <algorithm>

namespace orbel {

PanelTileGrid::PanelTileGrid(int spacing, QWidget* parent) : AdaptiveGridLayout(0, spacing, parent, true) {}

void PanelTileGrid::addTile(PanelTile* tile) {
    addWidget(tile);
}

// A tile's own minimum size ignores its text, so tiles are asked for wholeTextWidth instead; an
// empty grid gives 0.
int PanelTileGrid::minimumColumnWidth() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        if (auto* tile = qobject_cast<PanelTile*>(item->widget()))
            widest = std::max(widest, tile->wholeTextWidth());
        else
            widest = std::max(widest, item->minimumSize().width());
    }
    return widest;
}

} // namespace orbel
