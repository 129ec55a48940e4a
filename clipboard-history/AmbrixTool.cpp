/*
 * Ties the parts of the clipboard history together and switches them on and off. The first start()
 * loads the store, builds the parts on top of it and connects their callbacks; stop() only
 * silences them, so a later start() reuses them. The shortcut and the menu lead to the history
 * panel, while a chosen entry goes to the paste service with the window it is meant for.
 */
#include "AmbrixTool.h"

#include "AmbrixInfo.h"
#include "AppSettings.h"
#include "ClipboardMenu.h"
#include "ClipboardMonitor.h"
#include "ClipboardPanelView.h"
#include "ClipboardSettingsPage.h"
#include "GlobalHotKey.h"
#include "HistoryPanelHook.h"
#include "HistoryStore.h"
#include "PasteService.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Log.h"
#include "Platform/Services.h"

namespace orbel::ambrix {

AmbrixTool::AmbrixTool(AppContext& context, HistoryPanelFactory makePanel)
    : m_context(context), m_makePanel(std::move(makePanel)), m_hotKey(std::make_unique<GlobalHotKey>()) {}

// The settings belong to the context, not to this object, and their callbacks capture `this`; they
// are cleared so that a later change cannot call into a destroyed tool.
AmbrixTool::~AmbrixTool() {
    if (m_settings) {
        m_settings->onHotKeyChange = nullptr;
        m_settings->onMaxItemsChange = nullptr;
    }
}

AppSettings& AmbrixTool::settings() {
    if (!m_settings)
        m_settings = &m_context.model<AppSettings>();
    return *m_settings;
}

ToolInfo AmbrixTool::info() const {
    return toolInfo();
}

HistoryStore& AmbrixTool::store() {
    if (!m_store) {
        m_store = std::make_unique<HistoryStore>(m_context);
        // Connected only once the store exists, since the callback uses m_store directly.
        settings().onMaxItemsChange = [this] { m_store->trim(); };
    }
    return *m_store;
}

void AmbrixTool::start() {
    if (m_running)
        return;
    m_running = true;
    // The clipboard's content when the program started was copied while it was not running.
    ClipboardMonitor::AtStart atStart = ClipboardMonitor::AtStart::skip;
    // The monitor also marks whether the first start has happened. What follows must run in this
    // order: the history is loaded before anything uses it, and the paste service takes a
    // reference to the monitor.
    if (!m_monitor) {
        atStart = ClipboardMonitor::AtStart::record;
        platform::service<platform::Log>().debug("Ambrix", "Ambrix iniciado — pasteboard accessBehavior=n/a");
        store().load();
        m_monitor = std::make_unique<ClipboardMonitor>(store(), settings(), m_context.toast());
        m_paste = std::make_unique<PasteService>(store(), *m_monitor, settings(), m_context.toast());
        m_panel = m_makePanel(store(), settings(), *m_paste);
        m_menu = std::make_unique<ClipboardMenu>(store(), settings());

        // The factory may return no panel, so each use of m_panel checks for it.
        if (m_panel)
            m_panel->onOpenSettings = [this] { m_context.openSettings(QString(kToolId)); };
        m_menu->onShowHistory = [this] { showHistoryPanel(); };
        m_menu->onChoose = [this](const ClipItem& item) {
            m_paste->paste(item, false, platform::service<platform::SyntheticInput>().activeWindow());
        };
        m_hotKey->onPressed = [this] { toggleHistoryPanel(); };
        // A shortcut changed while the tool is stopped is not registered now; the next start()
        // reads it from the settings.
        settings().onHotKeyChange = [this] {
            if (m_running)
                registerHotKey();
        };
        // The flag is stored at once, so the next launch shows no welcome, while m_showWelcome
        // stays set for the rest of this run.
        if (!settings().hasCompletedOnboarding()) {
            settings().setHasCompletedOnboarding(true);
            m_showWelcome = true;
        }
    }
    m_monitor->start(atStart);
    registerHotKey();
}

void AmbrixTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_monitor->stop();
    m_hotKey->unregister();
    if (m_panel)
        m_panel->close();
}

// The outcome is kept in the settings, so a shortcut that could not be registered is known there.
void AmbrixTool::registerHotKey() {
    settings().setHotKeyRegistered(m_hotKey->registerKey(settings().hotKey()));
}

// The application that quit may have held the same shortcut, so registering is tried again.
void AmbrixTool::replacedAppDidQuit() {
    if (m_running)
        registerHotKey();
}

void AmbrixTool::toggleHistoryPanel() {
    if (!m_running)
        return;
    if (m_panel && m_panel->isVisible())
        m_panel->close();
    else
        showHistoryPanel();
}

void AmbrixTool::showHistoryPanel() {
    if (m_panel) {
        m_panel->show();
        return;
    }
    // Logged once per tool object, however often the panel is asked for.
    if (!std::exchange(m_saidNoPanel, true))
        platform::service<platform::Log>().info("Ambrix", "o painel de histórico ainda não existe");
}

void AmbrixTool::appendMenuItems(QMenu* menu) {
    if (m_menu)
        m_menu->append(menu);
}

// Before the first start there is no paste service, and the choice is ignored.
void AmbrixTool::choose(const ClipItem& item, const std::optional<platform::RunningApplication>& app) {
    if (!m_paste)
        return;
    if (!app) {
        // This application was in front: the entry goes on the clipboard, nothing is pasted.
        if (m_paste->write(item, false))
            store().markUsed(item.id);
        return;
    }
    // The drop-down panel leaves the application's window active; if another is active now, the
    // paste service will not type into it.
    auto target = platform::service<platform::SyntheticInput>().activeWindow();
    // If `app` has pid 100 but the active window belongs to pid 200, the target becomes window 0
    // with pid 100, so it names the intended application and not the window now in front.
    if (!target || target->pid != app->pid)
        target = platform::InputTarget{.window = 0, .pid = app->pid, .windowClass = {}};
    m_paste->paste(item, false, target);
}

QWidget* AmbrixTool::makeMenuPanel(PanelDismiss dismiss) {
    return new ClipboardPanelView(
        toolInfo(), store(), settings(), m_context.panelState(), std::move(dismiss),
        [this] { showHistoryPanel(); },
        [this](const ClipItem& item, const std::optional<platform::RunningApplication>& app) {
            choose(item, app);
        });
}

QWidget* AmbrixTool::makeSettingsView() {
    // The settings window puts the tool's header above it. Recording lets go of the shortcut so that
    // pressing it reaches the recorder.
    return new ClipboardSettingsPage(settings(), store(), m_showWelcome, [this] { m_hotKey->unregister(); });
}

} // namespace orbel::ambrix
