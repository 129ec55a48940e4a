#include "VistrelTool.h"

#include "CaptureCoordinator.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/NotAvailableViews.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/SettingsState.h"
#include "VistrelKit/SettingsPages/SettingsView.h"
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "VistrelMenu.h"

namespace orbel::vistrel {

namespace {
// The trust to take presses away settles a moment after the desktop announces its change.
constexpr platform::Duration kTrustSettleDelay{0.5};
} // namespace

VistrelTool::VistrelTool(AppContext& context)
    : m_context(context), m_shortcuts(context.model<ShortcutCenter>()),
      m_settingsState(std::make_unique<SettingsState>()) {}

VistrelTool::~VistrelTool() = default;

AppSettings& VistrelTool::settings() {
    return m_context.model<AppSettings>();
}

VaralStore& VistrelTool::varal() {
    if (!m_varal)
        m_varal = std::make_unique<VaralStore>(settings());
    return *m_varal;
}

bool VistrelTool::isWelcomeDue() const {
    return m_settingsState->showWelcome();
}

ToolInfo VistrelTool::info() const {
    return toolInfo();
}

void VistrelTool::start() {
    if (m_running)
        return;
    m_running = true;
    if (!m_didLoad) {
        m_didLoad = true;
        load();
    }
    applyShortcuts();
    m_varalStrip->applySettings();
    m_varalStrip->reload(false);
    m_shelf->start();
    m_trustObserver = platform::service<platform::Permissions>().observeChanges(
        [lifetime = std::weak_ptr<int>(m_lifetime), this] {
            if (!lifetime.expired())
                trustChanged();
        });
}

void VistrelTool::load() {
    const std::weak_ptr<int> lifetime = m_lifetime;
    varal().load();
    m_coordinator = std::make_unique<CaptureCoordinator>(m_context, settings(), varal());
    m_varalStrip = std::make_unique<VaralController>(varal(), settings());
    m_shelf = std::make_unique<ShelfController>(settings());
    varal().setOnChange([lifetime, this](VaralStore::Change change) {
        if (!lifetime.expired() && m_running)
            m_varalStrip->reload(change == VaralStore::Change::added);
    });
    settings().setOnVaralChange([lifetime, this] {
        if (lifetime.expired() || !m_running)
            return;
        m_varalStrip->applySettings();
        m_shelf->refresh();
    });
    settings().setOnShortcutsChange([lifetime, this] {
        if (!lifetime.expired() && m_running)
            applyShortcuts();
    });
    m_shortcuts.setOnTrigger([lifetime, this](CaptureAction action) {
        if (!lifetime.expired() && m_running)
            perform(action);
    });
    m_menu = std::make_unique<VistrelMenu>(settings());
    m_menu->onAction = [lifetime, this](CaptureAction action) {
        if (!lifetime.expired())
            perform(action);
    };
    if (!settings().values().hasCompletedOnboarding) {
        settings().set(setting::hasCompletedOnboarding, true);
        m_settingsState->setShowWelcome(true);
    }
}

void VistrelTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_shortcuts.apply({});
    // A stopped tool delivers nothing from an overlay still open; a recording is kept.
    m_coordinator->cancel();
    m_coordinator->recorder().stop(false);
    m_varalStrip->hideAll();
    m_shelf->stop();
    m_trustObserver.release();
    m_pendingMonitorRebuild.release();
}

void VistrelTool::replacedAppDidQuit() {
    if (m_running)
        applyShortcuts();
}

void VistrelTool::applyShortcuts() {
    settings().setFailedShortcuts(m_shortcuts.apply(settings().values().shortcuts));
}

void VistrelTool::trustChanged() {
    m_pendingMonitorRebuild = platform::service<platform::Scheduler>().after(
        kTrustSettleDelay, [lifetime = std::weak_ptr<int>(m_lifetime), this] {
            if (!lifetime.expired() && !m_shortcuts.isSuspended())
                m_shortcuts.installMouseMonitor();
        });
}

void VistrelTool::perform(CaptureAction action) {
    if (action != CaptureAction::toggleVaral) {
        if (m_coordinator)
            m_coordinator->start(action);
        return;
    }
    settings().set(setting::varalHidden, !settings().values().varalHidden);
    // The shortcut always shows a varal that was switched off.
    if (!settings().values().varalEnabled) {
        settings().set(setting::varalEnabled, true);
        settings().set(setting::varalHidden, false);
    }
}

void VistrelTool::appendMenuItems(QMenu* menu) {
    if (m_menu)
        m_menu->append(menu);
}

// Until the tool's own panel block is built, it says so.
QWidget* VistrelTool::makeMenuPanel(PanelDismiss) {
    return makeNotAvailablePanel(info());
}

QWidget* VistrelTool::makeSettingsView() {
    return new SettingsView(settings(), *m_settingsState, varal(), m_shortcuts);
}

} // namespace orbel::vistrel
