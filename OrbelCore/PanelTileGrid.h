#pragma once

#include "AdaptiveGridLayout.h"

namespace orbel {

class PanelTile;

// Tiles of a panel block in equal columns: as many to a row as fit with every tile's title and
// caption whole, in even rows.
class PanelTileGrid : public AdaptiveGridLayout {
public:
    explicit PanelTileGrid(int spacing, QWidget* parent = nullptr);

    void addTile(PanelTile* tile);

protected:
    int minimumColumnWidth() const override;
};

} // namespace orbel
