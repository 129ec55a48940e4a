#pragma once

#include "MenuPanelController.h"

#include "Platform/StatusItems.h"

#include <QMenu>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {

class ToolRegistry;

// The one status icon: a plain click toggles the drop-down panel; a right click, or a click
// with Control or Option held, opens the menu, rebuilt at every opening from the running tools.
class StatusMenuController : public QObject {
    Q_OBJECT
public:
    // The status icon alone, showing the mark and the product's name: the launch puts it up
    // before it makes the tools, so the icon is there while they start.
    static std::unique_ptr<platform::StatusItem> makeItem();

    // `panelState` is where the panel notes the application in front when it opens.
    StatusMenuController(MenuPanelState& panelState, ToolRegistry& registry,
                         std::unique_ptr<platform::StatusItem> item = makeItem(), QObject* parent = nullptr);

    // Opens the settings window on a tool's page (nullopt: the general page).
    std::function<void(const std::optional<QString>& toolId)> onOpenSettings;

    void clicked(const platform::StatusClick& click);
    void menuNeedsUpdate(QMenu* menu);

    MenuPanelController& panel() { return m_panel; }
    QMenu& menu() { return m_menu; }
    platform::StatusItem& statusItem() { return *m_item; }

private:
    void openSettings(const std::optional<QString>& toolId);

    ToolRegistry& m_registry;
    std::unique_ptr<platform::StatusItem> m_item;
    QMenu m_menu;
    MenuPanelController m_panel;
};

} // namespace orbel
