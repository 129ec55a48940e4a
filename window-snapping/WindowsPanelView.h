#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Workspace.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace orbel {
class PanelChip;
class PanelSection;
} // namespace orbel

namespace orbel::windows {

class LayoutButton;
class WindowsTool;

// The tool's block in the drop-down panel: a grid of fifteen layouts, going back, another
// display, and the drag hint. The buttons act, once the panel has closed, on the application
// that was in front when it opened (the frontmost one at that time when there was none).
class WindowsPanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;

    WindowsPanelView(WindowsTool& tool, std::optional<platform::RunningApplication> target,
                     PanelDismiss dismiss, QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }
    const std::vector<LayoutButton*>& buttons() const { return m_buttons; }
    const std::vector<PanelChip*>& chips() const { return m_chips; }
    // The drag hint, or empty when dragging is off.
    QString dragHint() const;
    // The row asking for the accessibility permission; null when it is granted.
    QWidget* permissionRow() const { return m_permissionRow; }

private:
    QWidget* makeAccessory();
    QWidget* makeContent();
    QWidget* makeGrid();
    QWidget* makeChips();

    WindowsTool& m_tool;
    std::optional<platform::RunningApplication> m_target;
    PanelDismiss m_dismiss;
    PanelSection* m_section = nullptr;
    QWidget* m_permissionRow = nullptr;
    std::vector<LayoutButton*> m_buttons;
    std::vector<PanelChip*> m_chips;
    QString m_dragHint;
};

} // namespace orbel::windows
