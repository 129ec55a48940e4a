/*
 * Runs instant switching as a tool that can be started and stopped. start() applies the model to
 * the switcher and subscribes to wake, unlock, permission, shortcut and model changes; stop()
 * undoes this. Those events revive the switcher or check its health, then reach
 * scheduleHealthChecks(), which starts or drops the repeating timer. Subscriptions and timers last
 * as long as their handles, and callbacks that might come late test a weak pointer to m_alive
 * first. Menu, panel and settings page all work on the same model.
 */
#include "SpacesTool.h"

#include "SpacesInfo.h"
#include "SpacesModel.h"
#include "SpacesPanelView.h"
#include "SpacesSettingsView.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/SessionEvents.h"
#include "Platform/SystemShortcuts.h"

#include <QMenu>

namespace orbel::spaces {

SpacesTool::SpacesTool(AppContext& context) : m_model(context.model<SpacesModel>()) {}

SpacesTool::~SpacesTool() {
    *m_alive = false;
}

ToolInfo SpacesTool::info() const {
    return toolInfo();
}

void SpacesTool::start() {
    // A second start would register the wake, unlock and permission observers twice.
    if (m_running)
        return;
    m_running = true;
    m_model.setRunning(true);
    m_model.applyToSwitcher();
    SpaceSwitcher& switcher = m_model.switcher();
    auto& session = platform::service<platform::SessionEvents>();
    m_observers.push_back(session.observeWake([this, &switcher] {
        switcher.revive();
        scheduleHealthChecks();
    }));
    m_observers.push_back(session.observeUnlock([this] { reviveLater(); }));
    m_observers.push_back(
        platform::service<platform::Permissions>().observeChanges([this] { reviveLater(); }));
    m_keyChanges = platform::service<platform::SystemShortcuts>().observeChanges(
        [alive = std::weak_ptr<bool>(m_alive), this] {
            // m_alive is the last member declared and so the first destroyed: the pointer has
            // already expired while the handles are being torn down.
            if (!alive.expired())
                healthCheck();
        });
    // Settings and switches change what a check has to do; looked at once the change is applied.
    m_modelChanges =
        QObject::connect(&m_model, &SpacesModel::changed, [alive = std::weak_ptr<bool>(m_alive), this] {
            // By the time the posted call runs the tool may be stopped or gone. The pointer is
            // tested first because reading m_running needs a living object.
            platform::service<platform::Scheduler>().post([alive, this] {
                if (!alive.expired() && m_running)
                    scheduleHealthChecks();
            });
        });
    scheduleHealthChecks();
}

void SpacesTool::healthCheck() {
    m_model.healthCheck();
    scheduleHealthChecks();
}

void SpacesTool::scheduleHealthChecks() {
    const bool wanted = !m_keyChanges.isActive() || m_model.healthCheckHasWork();
    // Leaving a running timer alone keeps its rhythm; restarting it on every event could put the
    // next check off again and again.
    if (wanted == m_healthTimer.isActive())
        return;
    if (!wanted) {
        m_healthTimer.release();
        return;
    }
    m_healthTimer = platform::service<platform::Scheduler>().every(
        platform::Duration(kHealthSeconds),
        [alive = std::weak_ptr<bool>(m_alive), this] {
            if (!alive.expired())
                healthCheck();
        },
        platform::Duration(1));
}

void SpacesTool::reviveLater() {
    // The new handle replaces a pending one, so an unlock and a permission change 0.2 s apart lead
    // to one revive, half a second after the second.
    m_delayedRevive =
        platform::service<platform::Scheduler>().after(platform::Duration(kReviveDelaySeconds), [this] {
            m_model.switcher().revive();
            scheduleHealthChecks();
        });
}

void SpacesTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_model.setRunning(false);
    SpaceSwitcher& switcher = m_model.switcher();
    // The flags are cleared on the switcher and not through the model's setters, so the user's
    // choices stay in the model for the next start() to apply.
    switcher.keyboardEnabled = false;
    switcher.sync();
    switcher.trackpadEnabled = false;
    switcher.sync();
    switcher.followEnabled = false;
    switcher.syncFollow();
    m_observers.clear();
    m_delayedRevive = {};
    m_healthTimer = {};
    m_keyChanges = {};
    QObject::disconnect(m_modelChanges);
    // Saved once the switcher is off, so the count is final.
    m_model.saveSwitchCount();
}

void SpacesTool::appendMenuItems(QMenu* menu) {
    const SystemPermission accessibility(SystemPermission::accessibility);
    // Without the permission the menu offers only the request for it, and none of the switches
    // below.
    if (!accessibility.isGranted()) {
        menu->addAction(new ActionMenuItem(
            "⚠︎ Permitir Acessibilidade…", std::nullopt, "", 0,
            [accessibility] { accessibility.request(); }, menu));
        return;
    }
    // A click flips the value the model holds at that moment, not the one read when the menu was
    // built; "on" only sets the check mark.
    const auto addToggle = [&](const QString& title, const QString& symbol, bool on,
                               void (SpacesModel::*set)(bool), bool (SpacesModel::*get)() const) {
        auto* item = new ActionMenuItem(
            title, symbol, "", 0,
            [alive = std::weak_ptr<bool>(m_alive), model = &m_model, set, get] {
                if (!alive.expired())
                    (model->*set)(!(model->*get)());
            },
            menu);
        item->setCheckable(true);
        item->setChecked(on);
        menu->addAction(item);
    };
    const SpaceShortcut::Pair& shortcuts = m_model.shortcuts();
    if (m_model.keyboardUseful())
        addToggle("Atalho " + shortcuts.left.display() + " " + shortcuts.right.display() + " instantâneo",
                  "keyboard", m_model.keyboard(), &SpacesModel::setKeyboard, &SpacesModel::keyboard);
    addToggle("Seguir o app no Alt+Tab", "arrow.right.to.line", m_model.follow(), &SpacesModel::setFollow,
              &SpacesModel::follow);
    if (m_model.gesturesAvailable())
        addToggle("Gesto do trackpad instantâneo", "hand.draw", m_model.trackpad(), &SpacesModel::setTrackpad,
                  &SpacesModel::trackpad);
}

QWidget* SpacesTool::makeMenuPanel(PanelDismiss dismiss) {
    // Refreshed first, so the panel is built from current state.
    m_model.refreshState();
    return new SpacesPanelView(info(), m_model, std::move(dismiss));
}

QWidget* SpacesTool::makeSettingsView() {
    return new SpacesSettingsView(m_model);
}

void SpacesTool::replacedAppDidQuit() {
    m_model.switcher().revive();
    // The switcher is revived either way, but a stopped tool must not get its health timer back.
    if (m_running)
        scheduleHealthChecks();
}

} // namespace orbel::spaces
