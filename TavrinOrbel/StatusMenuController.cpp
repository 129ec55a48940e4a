/*
 * Connects the status icon to the drop-down panel and the menu. Clicks come in through the item's
 * callback and clicked() chooses between the two; the menu's contents are rebuilt when it is about
 * to show. Requests for settings from the panel and the menu all meet in openSettings(), which
 * hands them to the owner's callback.
 */
#include "StatusMenuController.h"

#include "TavrinMark.h"
#include "ToolRegistry.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Application.h"
#include "Platform/Services.h"

#include <QPointer>

namespace orbel {

std::unique_ptr<platform::StatusItem> StatusMenuController::makeItem() {
    auto item = platform::service<platform::StatusItems>().createItem();
    item->setToolTip(Orbel::name);
    item->setIcon(TavrinMark::menuBarImage());
    return item;
}

StatusMenuController::StatusMenuController(MenuPanelState& panelState, ToolRegistry& registry,
                                           std::unique_ptr<platform::StatusItem> item, QObject* parent)
    : QObject(parent), m_registry(registry), m_item(std::move(item)), m_panel(panelState, registry) {
    connect(&m_menu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(&m_menu); });
    // The callbacks hold a QPointer, which becomes null when the controller is destroyed, so a
    // late call does nothing.
    QPointer<StatusMenuController> self(this);
    m_item->onClick = [self](const platform::StatusClick& click) {
        if (self)
            self->clicked(click);
    };
    m_panel.onHighlight = [self](bool on) {
        if (self)
            self->m_item->setHighlighted(on);
    };
    m_panel.onOpenSettings = [self](const std::optional<QString>& toolId) {
        if (self)
            self->openSettings(toolId);
    };
}

// Calling an empty std::function throws, so a request made before the owner sets the callback is
// dropped.
void StatusMenuController::openSettings(const std::optional<QString>& toolId) {
    if (onOpenSettings)
        onOpenSettings(toolId);
}

void StatusMenuController::clicked(const platform::StatusClick& click) {
    using platform::ModifierFlag::control;
    using platform::ModifierFlag::option;
    if (click.button == platform::StatusClick::Button::right || (click.modifiers & (control | option))) {
        // The panel is closed first so that it does not stay open beside the menu.
        m_panel.close();
        m_item->popUpMenu(&m_menu);
        return;
    }
    if (m_panel.isVisible())
        m_panel.close();
    else
        m_panel.show(m_item->anchorRect(), m_item->window());
}

// Starts from an empty menu each time, so repeated openings do not pile up entries. Tools come
// first, then pending permissions, then settings and quit.
void StatusMenuController::menuNeedsUpdate(QMenu* menu) {
    menu->clear();
    std::vector<std::shared_ptr<ToolModule>> active;
    for (const auto& tool : m_registry.tools()) {
        // A tool must be both switched on and running to get a section.
        if (m_registry.isEnabled(tool->info().id) && tool->isRunning())
            active.push_back(tool);
    }
    if (active.empty())
        menu->addSection("Nenhuma ferramenta ligada");
    for (const auto& tool : active) {
        const qsizetype before = menu->actions().size();
        QAction* header = menu->addSection(tool->info().name);
        tool->appendMenuItems(menu);
        // The section header counts as one action. If the menu had 3 before, a count of 4 means
        // the tool added nothing, while 6 means it added two.
        if (menu->actions().size() == before + 1) {
            // The tool added nothing: leave no trace of it.
            menu->removeAction(header);
            // removeAction() only detaches the header, so it has to be deleted separately.
            delete header;
        } else {
            menu->addSeparator();
        }
    }

    QPointer<StatusMenuController> self(this);
    QStringList missing;
    for (const SystemPermission& permission : SystemPermission::allCases()) {
        if (!permission.isGranted())
            missing << permission.title();
    }
    // One entry stands for all missing permissions, with their titles in its tooltip; it opens the
    // general page.
    if (!missing.isEmpty()) {
        auto* pending = new ActionMenuItem(
            "⚠︎ Permissões pendentes…", std::nullopt, "", 0,
            [self] {
                if (self)
                    self->openSettings(std::nullopt);
            },
            menu);
        pending->setToolTip(missing.join(", "));
        menu->addAction(pending);
    }
    menu->addAction(new ActionMenuItem(
        "Ajustes do " + Orbel::name + "…", std::nullopt, ",", platform::ModifierFlag::command,
        [self] {
            if (self)
                self->openSettings(std::nullopt);
        },
        menu));
    menu->addAction(new ActionMenuItem(
        "Sair do " + Orbel::name, std::nullopt, "q", platform::ModifierFlag::command,
        [] { platform::service<platform::Application>().terminate(); }, menu));
    // QMenu does not show action tooltips by default, and the permissions entry needs its own.
    menu->setToolTipsVisible(true);
}

} // namespace orbel
