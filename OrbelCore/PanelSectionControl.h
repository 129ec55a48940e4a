#pragma once

#include <QEvent>

#include <functional>
#include <optional>

class QWidget;

namespace orbel {

// What the drop-down panel hands each tool's block: its collapsed state and the ways to collapse,
// remove and configure it. The panel owns the state; a section only asks it to change.
struct PanelSectionControl {
    PanelSectionControl(bool isCollapsed, std::function<void()> toggleCollapsed, std::function<void()> hide,
                        std::function<void()> openSettings)
        : isCollapsed(isCollapsed), toggleCollapsed(std::move(toggleCollapsed)), hide(std::move(hide)),
          openSettings(std::move(openSettings)) {}

    bool isCollapsed;
    std::function<void()> toggleCollapsed;
    std::function<void()> hide;
    std::function<void()> openSettings;
};

// The control reaches the views the way an inherited environment value does: the panel sets
// it on a widget around a block, and every view inside reads the nearest value above itself.
// Setting nullopt hides any value set further up.
void setPanelSectionControl(QWidget* scope, std::optional<PanelSectionControl> control);
// The nearest value set on the view or one of its ancestors; nullopt when there is none.
std::optional<PanelSectionControl> panelSectionControl(const QWidget* view);

// Sent to the scope and every widget inside it after its control was set, so that the views
// reading it update themselves.
QEvent::Type panelSectionControlChangeEvent();

} // namespace orbel
