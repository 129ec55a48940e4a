/*
 * Ties the screenshot tool together: it makes the parts, routes the user's actions between them
 * and keeps at most one editor per capture. The first start() runs load(), which makes the
 * coordinator, strip, shelf and menu and wires their callbacks; later starts reuse them and apply
 * the current state again. Shortcuts, menu and panel tiles lead to perform(), while the strip and
 * the editors lead to the item commands. m_running silences the store, settings and shortcut
 * callbacks while the tool is stopped, and a weak pointer to m_lifetime lets callbacks see that
 * the tool has gone.
 */
#include "VistrelTool.h"

#include "CaptureCoordinator.h"
#include "ItemCommands.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/DockPresence.h"
#include "Platform/Application.h"
#include "Platform/Dialogs.h"
#include "Platform/OwnWindows.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"
#include "SensitiveChecks.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/EditorViews/WindowActivation.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/SettingsState.h"
#include "VistrelKit/SettingsPages/SettingsView.h"
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "VistrelMenu.h"
#include "VistrelPanelView.h"

#include <QCoreApplication>
#include <QSet>

namespace orbel::vistrel {

namespace {
// The trust to take presses away settles a moment after the desktop announces its change.
constexpr platform::Duration kTrustSettleDelay{0.5};
// A window just shown is pushed forward until the desktop has made it the key window.
constexpr int kActivationAttempts = 6;
} // namespace

VistrelTool::VistrelTool(AppContext& context)
    : m_context(context), m_shortcuts(context.model<ShortcutCenter>()),
      m_settingsState(std::make_unique<SettingsState>()) {}

VistrelTool::~VistrelTool() = default;

ItemCommands& VistrelTool::commands() {
    if (!m_commands)
        m_commands = std::make_unique<ItemCommands>(settings(), varal(), m_context.toast());
    return *m_commands;
}

AppSettings& VistrelTool::settings() {
    return m_context.model<AppSettings>();
}

// Can be called before the first start, as makeMenuPanel() may do; the store is then made here,
// and load() is called on it only at the first start.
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
    // A second start without a stop is ignored, so the permission observer is not registered
    // twice.
    if (m_running)
        return;
    // Set before load() and the steps below, because callbacks wired there do nothing while it is
    // false.
    m_running = true;
    // The coordinator is made by the first start's load.
    if (!m_coordinator) {
        load();
        // Right after the start, not inside it: the overlay is ready before the first request.
        platform::service<platform::Scheduler>().post([lifetime = std::weak_ptr<int>(m_lifetime), this] {
            // A stop() that comes before the posted call skips the preparation.
            if (!lifetime.expired() && m_running)
                m_coordinator->prepare();
        });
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

// Runs once, since start() calls it only while there is no coordinator. The callbacks wired here
// stay in place through stop() and later starts.
void VistrelTool::load() {
    const std::weak_ptr<int> lifetime = m_lifetime;
    // The store is loaded before its change callback is set, so loading cannot call into a strip
    // that does not exist yet.
    varal().load();
    m_coordinator = std::make_unique<CaptureCoordinator>(m_context, settings(), varal());
    m_coordinator->onOpenEditor = [lifetime, this](const std::shared_ptr<CaptureItem>& item) {
        if (!lifetime.expired())
            openEditor(item);
    };
    m_varalStrip = std::make_unique<VaralController>(varal(), settings());
    m_shelf = std::make_unique<ShelfController>(settings());
    QObject::connect(m_shelf.get(), &ShelfController::frameChanged, m_varalStrip.get(),
                     [this] { m_varalStrip->keepClearOf(m_shelf->frame()); });
    wireVaralActions();
    varal().setOnChange([lifetime, this](VaralStore::Change change) {
        if (lifetime.expired() || !m_running)
            return;
        m_varalStrip->reload(change == VaralStore::Change::added);
        if (change == VaralStore::Change::removed)
            closeEditorsForRemovedItems();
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
    m_menu = std::make_unique<VistrelMenu>(settings(), varal());
    m_menu->onAction = [lifetime, this](CaptureAction action) {
        if (!lifetime.expired())
            perform(action);
    };
    m_menu->onOpenImage = [lifetime, this] {
        if (!lifetime.expired())
            openImageFile();
    };
    m_menu->onClearVaral = [lifetime, this] {
        if (!lifetime.expired())
            clearVaral();
    };
    // The flag is set as soon as the welcome is due, not when it is closed, so a later load that
    // finds it set does not show the welcome again.
    if (!settings().values().hasCompletedOnboarding) {
        settings().set(setting::hasCompletedOnboarding, true);
        m_settingsState->setShowWelcome(true);
    }
}

void VistrelTool::stop() {
    if (!m_running)
        return;
    // Cleared first, so a store or settings change caused by the steps below no longer reaches the
    // strip or applies the shortcuts again.
    m_running = false;
    m_shortcuts.apply({});
    // A stopped tool delivers nothing from an overlay still open; a recording is kept.
    m_coordinator->cancel();
    m_coordinator->sensitiveChecks().stop();
    m_coordinator->recorder().stop(false);
    m_varalStrip->hideAll();
    m_shelf->stop();
    // Each pass takes the first entry out of the map, so the loop ends and holds no iterator
    // across the change.
    while (!m_editors.empty())
        closeEditorSilently(m_editors.begin()->first);
    // The delayed installation of the mouse monitor does not look at m_running, so its pending
    // handle is released here along with the observer's.
    m_trustObserver.release();
    m_pendingMonitorRebuild.release();
}

void VistrelTool::replacedAppDidQuit() {
    if (m_running)
        applyShortcuts();
}

// What apply() returns goes into the settings as the failed shortcuts, so each new attempt also
// refreshes that record.
void VistrelTool::applyShortcuts() {
    settings().setFailedShortcuts(m_shortcuts.apply(settings().values().shortcuts));
}

// Waits 0.5 s before installing the mouse monitor. The suspension is checked when the wait ends,
// not when the change arrives.
void VistrelTool::trustChanged() {
    m_pendingMonitorRebuild = platform::service<platform::Scheduler>().after(
        kTrustSettleDelay, [lifetime = std::weak_ptr<int>(m_lifetime), this] {
            if (!lifetime.expired() && !m_shortcuts.isSuspended())
                m_shortcuts.installMouseMonitor();
        });
}

// Captures go to the coordinator and are dropped while there is none, before the first start. The
// toggle only writes settings and leaves the strip to the varal-change callback set in load().
void VistrelTool::perform(CaptureAction action) {
    if (action != CaptureAction::toggleVaral) {
        if (m_coordinator)
            m_coordinator->start(action);
        return;
    }
    // With the varal switched off and not hidden, this flip gives hidden = true; the block below
    // then sets enabled to true and hidden back to false, so the varal ends up shown.
    settings().set(setting::varalHidden, !settings().values().varalHidden);
    // The shortcut always shows a varal that was switched off.
    if (!settings().values().varalEnabled) {
        settings().set(setting::varalEnabled, true);
        settings().set(setting::varalHidden, false);
    }
}

void VistrelTool::wireVaralActions() {
    const std::weak_ptr<int> lifetime = m_lifetime;
    // Turns a member function that takes a CaptureItem& into an action on a shared pointer, which
    // ignores a null item and a call that comes after the tool has gone.
    const auto command = [lifetime, this](void (VistrelTool::*action)(CaptureItem&)) {
        return [lifetime, this, action](const std::shared_ptr<CaptureItem>& item) {
            if (!lifetime.expired() && item)
                (this->*action)(*item);
        };
    };
    VaralController::Actions& actions = m_varalStrip->actions();
    // This action and the next need the shared pointer itself, so `command`, which passes a
    // reference, does not fit them.
    actions.onOpenEditor = [lifetime, this](const std::shared_ptr<CaptureItem>& item) {
        if (!lifetime.expired() && item)
            openEditor(item);
    };
    actions.onCopyText = [lifetime, this](const std::shared_ptr<CaptureItem>& item) {
        if (!lifetime.expired() && item)
            copyText(item);
    };
    actions.onCopy = command(&VistrelTool::copy);
    actions.onSave = command(&VistrelTool::save);
    actions.onSaveAs = command(&VistrelTool::saveAs);
    actions.onHideSensitive = command(&VistrelTool::hideSensitive);
}

// Null when the capture has no editor open; the map keeps ownership of the controller.
EditorWindowController* VistrelTool::editor(const QUuid& id) const {
    const auto found = m_editors.find(id);
    return found == m_editors.end() ? nullptr : found->second.controller.get();
}

void VistrelTool::openEditor(const std::shared_ptr<CaptureItem>& item) {
    EditorWindowController* controller = editor(item->id());
    if (!controller) {
        // Read before the activation below, which can make this application the frontmost one.
        const std::optional<platform::RunningApplication> front =
            platform::service<platform::Workspace>().frontmostApplication();
        auto made = std::make_unique<EditorWindowController>(m_context, item, settings());
        if (front && front->pid != QCoreApplication::applicationPid())
            made->returnTo = front;
        const std::weak_ptr<int> lifetime = m_lifetime;
        const QUuid id = item->id();
        made->onClose = [lifetime, this, id](CaptureItem&, bool changed) {
            if (!lifetime.expired())
                editorClosed(id, changed);
        };
        made->onCopy = [lifetime, this](CaptureItem& edited) {
            if (!lifetime.expired())
                copy(edited);
        };
        made->onSave = [lifetime, this](CaptureItem& edited) {
            if (!lifetime.expired())
                save(edited);
        };
        made->onSaveAs = [lifetime, this](CaptureItem& edited) {
            if (!lifetime.expired())
                saveAs(edited);
        };
        // Weak, so that this callback does not itself keep the capture alive.
        made->onCopyText = [lifetime, this, weakItem = std::weak_ptr<CaptureItem>(item)](CaptureItem&) {
            if (auto held = weakItem.lock(); held && !lifetime.expired())
                copyText(held);
        };
        m_context.dockPresence().noteWillOpenWindow();
        controller = made.get();
        m_editors.emplace(id, OpenEditor{std::move(made), varal().holdOpen(id)});
    }
    QWidget* window = controller->window();
    window->show();
    platform::service<platform::OwnWindows>().orderFrontWithoutActivating(window);
    platform::service<platform::Application>().activateSelf();
    platform::service<platform::OwnWindows>().makeKeyAndOrderFront(window);
    activateWhenReady(window, kActivationAttempts);
    m_context.dockPresence().refresh();
}

void VistrelTool::editorClosed(const QUuid& id, bool changed) {
    // The extracted entry lives to the end of this function, and with it what holdOpen() returned;
    // only the controller is moved out to live longer.
    auto entry = m_editors.extract(id);
    // closeEditorSilently() takes its entry out before closing the window, so a close reported
    // from there ends here.
    if (entry.empty())
        return;
    // The window is still closing: its controller goes once the close is over.
    m_closedEditors.push_back(std::move(entry.mapped().controller));
    platform::service<platform::Scheduler>().post([lifetime = std::weak_ptr<int>(m_lifetime), this] {
        if (!lifetime.expired())
            m_closedEditors.clear();
    });
    const auto& items = varal().items();
    const auto kept =
        std::find_if(items.begin(), items.end(), [&](const auto& item) { return item->id() == id; });
    // The capture may have left the varal while its editor was open; there is then nothing to
    // record or copy.
    if (kept == items.end())
        return;
    varal().didEdit(**kept);
    if (changed && settings().values().copyOnEditorClose)
        commands().copyExport(**kept);
}

void VistrelTool::closeEditorSilently(const QUuid& id) {
    // The caller may pass a reference to the map's own key, as stop() does; the extracted node
    // keeps that key alive until this function returns.
    auto entry = m_editors.extract(id);
    if (entry.empty())
        return;
    EditorWindowController& controller = *entry.mapped().controller;
    // Set before close(), which can reach the controller at once.
    controller.closingSilently = true;
    controller.window()->close();
    m_context.dockPresence().refresh();
}

void VistrelTool::closeEditorsForRemovedItems() {
    QSet<QUuid> kept;
    for (const auto& item : varal().items())
        kept.insert(item->id());
    // The ids are gathered first, because closeEditorSilently() takes entries out of m_editors,
    // which would break a loop running over it.
    std::vector<QUuid> removed;
    for (const auto& [id, open] : m_editors)
        if (!kept.contains(id))
            removed.push_back(id);
    for (const QUuid& id : removed)
        closeEditorSilently(id);
}

void VistrelTool::clearVaral() {
    if (m_varalStrip)
        m_varalStrip->ui().setExpandedID(std::nullopt);
    varal().removeAll();
}

void VistrelTool::openImageFile() {
    platform::service<platform::Application>().activateSelf();
    platform::Dialogs::OpenFileRequest request{
        .startFolder = commands().saveFolder(),
        .mimeTypes = {QStringLiteral("image/png"), QStringLiteral("image/jpeg")}};
    const std::optional<QString> path = platform::service<platform::Dialogs>().chooseFileToOpen(request);
    if (!path)
        return;
    const std::shared_ptr<CaptureItem> item = ItemCommands::readImageFile(*path);
    if (!item)
        return;
    // Added before the editor opens: openEditor() asks the varal to hold this id, and
    // editorClosed() looks for the capture there.
    varal().add(item);
    openEditor(item);
}

void VistrelTool::copy(CaptureItem& item) {
    commands().copy(item);
}

void VistrelTool::save(CaptureItem& item) {
    commands().save(item);
}

void VistrelTool::saveAs(CaptureItem& item) {
    platform::service<platform::Application>().activateSelf();
    commands().saveAs(item);
}

void VistrelTool::copyText(const std::shared_ptr<CaptureItem>& item) {
    commands().copyText(item);
}

void VistrelTool::hideSensitive(CaptureItem& item) {
    EditorWindowController* open = editor(item.id());
    // The model of an editor open on this capture goes along; null stands for no open editor.
    commands().hideSensitive(item, open ? &open->model() : nullptr);
}

void VistrelTool::appendMenuItems(QMenu* menu) {
    if (m_menu)
        m_menu->append(menu);
}

QWidget* VistrelTool::makeMenuPanel(PanelDismiss dismiss) {
    const std::weak_ptr<int> lifetime = m_lifetime;
    VistrelPanelView::Callbacks callbacks{
        .dismiss = std::move(dismiss),
        .perform =
            [lifetime, this](CaptureAction action) {
                if (!lifetime.expired())
                    perform(action);
            },
        .openEditor =
            [lifetime, this](const std::shared_ptr<CaptureItem>& item) {
                if (!lifetime.expired())
                    openEditor(item);
            },
        .openImage =
            [lifetime, this] {
                if (!lifetime.expired())
                    openImageFile();
            },
        .clearVaral =
            [lifetime, this] {
                if (!lifetime.expired())
                    clearVaral();
            },
    };
    // Before the first start there is no coordinator, which counts as not recording. The value is
    // fixed for the panel made here.
    const bool recording = m_coordinator && m_coordinator->recorder().isRecording();
    return new VistrelPanelView(info(), settings(), varal(), std::move(callbacks), recording);
}

QWidget* VistrelTool::makeSettingsView() {
    return new SettingsView(settings(), *m_settingsState, varal(), m_shortcuts);
}

} // namespace orbel::vistrel
