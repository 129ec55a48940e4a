#pragma once

#include "OrbelCore/ToolInfo.h"
#include "OrbelCore/ToolModule.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace orbel {
class KitLabel;
class PanelChip;
class PanelSection;
} // namespace orbel

namespace orbel::spaces {

class SpaceButton;
class SpacesModel;

// The tool's block in the drop-down panel: where the current Space is, a numbered button per
// Space that jumps there once the panel has closed, the permission warning while it is missing,
// and three chips that switch the shortcut, following and the touchpad on and off in place.
class SpacesPanelView : public QWidget {
    Q_OBJECT
public:
    SpacesPanelView(ToolInfo info, SpacesModel& model, PanelDismiss dismiss, QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }
    // "Espaço n de m"; hidden while the layout cannot be read.
    KitLabel* positionLabel() const { return m_position; }
    const std::vector<SpaceButton*>& spaceButtons() const { return m_buttons; }
    const std::vector<PanelChip*>& chips() const { return m_chips; }
    // Null while the permission is granted.
    QWidget* permissionRow() const { return m_permissionRow; }

private:
    void rebuild();
    QWidget* makeStrip(int current, int total);
    QWidget* makeChips();

    ToolInfo m_info;
    SpacesModel& m_model;
    PanelDismiss m_dismiss;
    PanelSection* m_section = nullptr;
    KitLabel* m_position = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_permissionRow = nullptr;
    std::vector<SpaceButton*> m_buttons;
    std::vector<PanelChip*> m_chips;
};

} // namespace orbel::spaces
