/*
 * Shows, places and closes the history panel and carries out what its keys and views ask for.
 * show() notes the active window, prepares the model, places the window and installs the input
 * monitors, whose callbacks lead to handleKey() or close(). m_target carries the paste destination
 * from show() to pasteAndClose(). m_visible gates key handling, the age timer and the saving of
 * the position, so the order in which show() and close() change it matters.
 */
#include "PanelController.h"

#include "AppSettings.h"
#include "HistoryPanelWindow.h"
#include "HistoryStore.h"
#include "PanelKeys.h"
#include "PanelPlacement.h"
#include "PasteService.h"

#include "OrbelCore/SystemPermission.h"
#include "Platform/AppInfo.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/TextCaret.h"
#include "Platform/YUpRect.h"

#include <QApplication>

namespace orbel::ambrix {

namespace {

using namespace std::chrono_literals;
using platform::InputMonitors;
using Action = PanelKeyCommand::Action;

// A program that does not answer delays the panel by no more than this per question.
constexpr std::chrono::milliseconds kCaretTimeout = 120ms;

platform::OwnWindows& ownWindows() {
    return platform::service<platform::OwnWindows>();
}

// The panel's own menus and tips are windows of their own, but part of it.
bool isPartOf(const QWidget* window, const QWidget* panel) {
    // A menu is a window but keeps its parent widget, so the walk up from it still reaches the
    // panel. A null window gives false.
    for (; window; window = window->parentWidget()) {
        if (window == panel)
            return true;
    }
    return false;
}

} // namespace

PanelController::PanelController(HistoryStore& store, AppSettings& settings, PasteService& paste)
    : m_store(store), m_settings(settings), m_paste(paste),
      m_model(std::make_unique<PanelModel>(store, settings)) {
    m_model->setActions(this);
    m_window = std::make_unique<HistoryPanelWindow>(*m_model);
    m_window->onMoved = [this] { rememberPositionIfMoved(); };
    // A new entry or another list may bring an age that changes sooner.
    for (auto changed : {&PanelModel::queryChanged, &PanelModel::filterChanged})
        QObject::connect(m_model.get(), changed, m_model.get(), [this] { scheduleAgeRefresh(); });
    // The model is the context object, so the connection ends with it even though the store lives
    // on.
    QObject::connect(&store, &HistoryStore::itemsChanged, m_model.get(), [this] { scheduleAgeRefresh(); });
}

PanelController::~PanelController() {
    // The monitor callbacks capture this object and the model points to it as its actions; both
    // ties are cut before the members are destroyed.
    removeMonitors();
    m_model->setActions(nullptr);
}

QWidget* PanelController::window() const {
    return m_window.get();
}

void PanelController::show() {
    // Asked before the panel comes up, while the user's own window is still the active one.
    m_target = platform::service<platform::SyntheticInput>().activeWindow();
    // A window of this program is no target: place() then gets no caret, and the paste is given an
    // empty target.
    if (m_target && m_target->pid == platform::service<platform::AppInfo>().processId())
        m_target.reset();
    m_model->prepareForOpen();
    place();
    ownWindows().orderFrontWithoutActivating(m_window.get());
    // Set before scheduleAgeRefresh(), which does nothing while the panel is hidden.
    m_visible = true;
    removeMonitors();
    installMonitors();
    scheduleAgeRefresh();
}

void PanelController::scheduleAgeRefresh() {
    if (!m_visible)
        return;
    // Told from now: a timer set anew at each keystroke would otherwise never come due.
    m_model->refreshNow();
    const auto wait = platform::Duration(double(m_model->secondsUntilAgesChange()));
    // The callback leads back here, so the ages keep being refreshed until close() releases the
    // handle.
    m_ageRefresh = platform::service<platform::Scheduler>().after(wait, [this] { scheduleAgeRefresh(); });
}

void PanelController::place() {
    auto& screens = platform::service<platform::Screens>();
    PlacementInputs in;
    in.position = m_settings.panelPosition();
    in.rememberedTopLeft = m_settings.lastPanelTopLeft();
    in.mouse = screens.pointerLocation();
    in.screens = screens.screens();
    in.mainScreen = screens.mainScreen();
    // Passed as a function so that the other program is questioned only if panelOrigin() calls it,
    // as the answer can take up to the timeout. It refers to the local inputs and must not be kept
    // beyond this call.
    in.caret = [this, &in]() -> std::optional<QRectF> {
        if (!m_target)
            return std::nullopt;
        const auto caret = platform::service<platform::TextCaret>().caretRect(m_target->pid, kCaretTimeout);
        return caret ? usableCaret(*caret, in.screens) : std::nullopt;
    };
    const QPointF origin = panelOrigin(in);
    m_shownOrigin.reset();
    m_userMovedPanel = false;
    // Moving the window here can trigger onMoved; the flag keeps rememberPositionIfMoved() from
    // taking that for a move by the user.
    m_positioning = true;
    ownWindows().setFrame(m_window.get(), QRectF(origin, kHistoryPanelSize));
    m_positioning = false;
    // Read back instead of reusing origin, so that a frame adjusted on the way does not later
    // count as moved.
    m_shownOrigin = ownWindows().frame(m_window.get()).topLeft();
}

void PanelController::close() {
    if (!m_visible)
        return;
    // Must come before m_visible is cleared, since nothing is saved for a hidden panel.
    rememberPositionIfMoved();
    removeMonitors();
    m_ageRefresh.release();
    // Cleared before the window goes, so a close() set off by its disappearance returns at once.
    m_visible = false;
    ownWindows().orderOut(m_window.get());
}

void PanelController::installMonitors() {
    auto& monitors = platform::service<InputMonitors>();
    m_keyMonitor =
        monitors.addLocalKeyMonitor([this](const platform::KeyEvent& key) { return handleKey(key); });
    m_clickMonitor = monitors.addGlobalMouseDownMonitor([this](int) { close(); });
    // A click into another window of ours takes the keyboard from the panel.
    m_ownClickMonitor = monitors.addLocalMouseDownMonitor([this](const InputMonitors::MouseDown& press) {
        if (press.window && !isPartOf(press.window, m_window.get()))
            close();
    });
    // Catches focus that moves without a click, such as another window of ours opened from the
    // keyboard.
    m_windowEvents = ownWindows().observe([this](platform::OwnWindowEvent event, QWidget* window) {
        if (event == platform::OwnWindowEvent::becameKey && !isPartOf(window, m_window.get()))
            close();
    });
}

void PanelController::removeMonitors() {
    m_keyMonitor = {};
    m_clickMonitor = {};
    m_ownClickMonitor = {};
    m_windowEvents = {};
}

InputMonitors::Disposition PanelController::handleKey(const platform::KeyEvent& key) {
    // An open context menu of a card takes the keys itself.
    if (!m_visible || QApplication::activePopupWidget())
        return InputMonitors::Disposition::pass;
    const QString unmodified =
        platform::service<platform::KeyboardLayout>().character(key.keyCode).value_or(QString());
    const PanelKeyCommand command = panelKeyCommand(key.keyCode, key.modifiers, unmodified);
    switch (command.action) {
    case Action::pass:
        return InputMonitors::Disposition::pass;
    case Action::pasteSelected:
        if (const auto item = m_model->selectedItem())
            pasteAndClose(*item, command.plainText);
        break;
    case Action::pasteNumber: {
        const QList<ClipItem> visible = m_model->visibleItems();
        // Numbers count from 1: with three entries, 3 pastes visible[2], while 4 pastes nothing
        // but is still swallowed.
        if (visible.size() >= command.number)
            pasteAndClose(visible[command.number - 1], command.plainText);
        break;
    }
    case Action::cycleFilter:
        m_model->cycleFilter(command.forward);
        break;
    case Action::moveSelection:
        m_model->moveSelection(command.delta);
        break;
    case Action::deleteSelected:
        if (const auto item = m_model->selectedItem())
            remove(*item);
        break;
    case Action::escape:
        // The first Escape empties a search, the next one closes the panel.
        if (!m_model->query().isEmpty())
            m_model->setQuery(QString());
        else
            close();
        break;
    case Action::togglePin:
        if (const auto item = m_model->selectedItem())
            togglePin(*item);
        break;
    case Action::openSettings:
        openSettings();
        break;
    case Action::close:
        close();
        break;
    }
    return InputMonitors::Disposition::swallow;
}

void PanelController::pasteAndClose(const ClipItem& item, bool plainText) {
    const std::optional<platform::InputTarget> target = m_target;
    // The panel goes first, so that the paste does not land in its own search field.
    close();
    m_paste.paste(item, plainText, target);
}

void PanelController::paste(const ClipItem& item, bool plainText) {
    pasteAndClose(item, plainText);
}

void PanelController::togglePin(const ClipItem& item) {
    m_store.togglePin(item.id);
}

void PanelController::remove(const ClipItem& item) {
    // The neighbour is chosen while the entry is still in the list. With A, B and C shown,
    // removing B selects C, removing C selects B, and removing a sole entry leaves no selection.
    if (m_model->selectedID() == item.id) {
        const QList<ClipItem> visible = m_model->visibleItems();
        const auto it = std::find_if(visible.begin(), visible.end(),
                                     [&item](const ClipItem& entry) { return entry.id == item.id; });
        if (it != visible.end()) {
            const qsizetype i = it - visible.begin();
            std::optional<QUuid> next;
            if (i + 1 < visible.size())
                next = visible[i + 1].id;
            else if (i > 0)
                next = visible[i - 1].id;
            m_model->setSelectedID(next);
        }
    }
    m_store.remove(item.id);
}

void PanelController::clearAll() {
    m_store.clear(true);
    // The selected entry may have been among those deleted.
    m_model->ensureSelection();
}

void PanelController::openSettings() {
    close();
    if (onOpenSettings)
        onOpenSettings();
}

void PanelController::requestAccessibility() {
    close();
    SystemPermission(SystemPermission::accessibility).request();
}

void PanelController::rememberPositionIfMoved() {
    // m_shownOrigin is empty until place() has put the window somewhere, so there is nothing to
    // compare with before that.
    if (!m_visible || m_positioning || !m_shownOrigin)
        return;
    const QRectF frame = ownWindows().frame(m_window.get());
    // A panel left where it was shown does not overwrite the remembered spot. Once it has moved,
    // each later position is saved, even the starting one: dragged away and back, it must replace
    // the spot saved in between.
    if (!m_userMovedPanel && frame.topLeft() == *m_shownOrigin)
        return;
    m_userMovedPanel = true;
    // The y axis points up here, so the top edge is the largest y: a frame at y 100 with height
    // 560 has its top at 660. The topLeft() compared above is the lower corner, which serves just
    // as well to detect a move.
    m_settings.setLastPanelTopLeft(QPointF(platform::minX(frame), platform::maxY(frame)));
}

} // namespace orbel::ambrix
