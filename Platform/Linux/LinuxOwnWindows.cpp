/*
 * Gives the program's top-level widgets their level, focus, opacity and taskbar behaviour by
 * combining Qt window flags with direct X11 requests. configure stores a widget's traits, and
 * later steps read them back to decide on grabs, desktop hints and stacking. An event filter on
 * the whole application does the rest: it retries grabs and reapplies hints on expose, saves named
 * frames on move and resize, reroutes grabbed keys, and tells observers about activation,
 * minimising and closing. The maps use the widget's address only as a key, so an entry can be
 * erased while the widget is being destroyed.
 */
#include "LinuxOwnWindows.h"

#include "../Screens.h"
#include "../Services.h"
#include "../WindowFrames.h"
#include "X11Connection.h"
#include "XcbReply.h"

#include <QApplication>
#include <QEvent>
#include <QVariantAnimation>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {

// There are two separate ways in: status-bar level or above together with floating over
// full-screen applications, or permission to go off screen at whatever level. configure turns the
// answer into a window flag and keepLevelsInOrder uses it to choose which windows to restack, so
// both must ask here to agree.
bool bypassesWindowManager(const WindowTraits& traits) {
    return (traits.level >= WindowLevel::statusBar && traits.fullScreenAuxiliary) || traits.mayGoOffScreen;
}

// winId() creates the native window when there is none yet, so asking for the id of a widget that
// was never shown has that side effect.
xcb_window_t idOf(const QWidget* window) {
    return static_cast<xcb_window_t>(window->winId());
}

} // namespace

LinuxOwnWindows::LinuxOwnWindows() {
    if (qApp)
        qApp->installEventFilter(this);
}

LinuxOwnWindows::~LinuxOwnWindows() {
    // The application object may already be gone at shutdown, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

void LinuxOwnWindows::configure(QWidget* window, const WindowTraits& traits) {
    if (!window)
        return;
    // The clean-up is connected only while the widget has no entry, so configuring it again
    // replaces the traits without piling up connections.
    if (m_traits.find(window) == m_traits.end()) {
        connect(window, &QObject::destroyed, this, [this, window] {
            m_traits.erase(window);
            m_opacityGenerations.erase(window);
        });
    }
    m_traits[window] = traits;

    Qt::WindowFlags flags = traits.kind == WindowKind::panel ? Qt::Tool : Qt::Window;
    if (!traits.titled)
        flags |= Qt::FramelessWindowHint;
    // Qt knows just three layers, so all levels above normal become the same flag here. The order
    // among those levels is kept by keepLevelsInOrder.
    if (traits.level > WindowLevel::normal)
        flags |= Qt::WindowStaysOnTopHint;
    else if (traits.level < WindowLevel::normal)
        flags |= Qt::WindowStaysOnBottomHint;
    if (bypassesWindowManager(traits))
        flags |= Qt::X11BypassWindowManagerHint;
    if (traits.nonActivating)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (traits.clickThrough)
        flags |= Qt::WindowTransparentForInput;
    if (!traits.shadow)
        flags |= Qt::NoDropShadowWindowHint;

    // setWindowFlags hides a widget that is showing, so visibility is read first and the window
    // shown again at the end, once the attributes that show() depends on are set.
    const bool wasVisible = window->isVisible();
    window->setWindowFlags(flags);
    window->setAttribute(Qt::WA_ShowWithoutActivating, traits.nonActivating);
    window->setAttribute(Qt::WA_TranslucentBackground, traits.transparentBackground);
    if (wasVisible)
        window->show();
}

void LinuxOwnWindows::setFrame(QWidget* window, const QRectF& frame) {
    window->setGeometry(service<Screens>().toQt(frame));
}

QRectF LinuxOwnWindows::frame(QWidget* window) const {
    return service<Screens>().fromQt(window->geometry());
}

// Turns on showing without activation for this one show() and then puts the old value back, so a
// window that normally activates still does so next time. The grabs come last because
// grabIfViewable refuses a window that is not visible.
void LinuxOwnWindows::orderFrontWithoutActivating(QWidget* window) {
    const bool keepFocus = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->raise();
    window->setAttribute(Qt::WA_ShowWithoutActivating, keepFocus);
    keepLevelsInOrder();
    if (auto traits = m_traits.find(window); traits != m_traits.end()) {
        if (traits->second.keysWithoutActivating)
            hold(m_keyboard, window);
        if (traits->second.holdsPointer)
            hold(m_pointer, window);
    }
}

void LinuxOwnWindows::orderBelow(QWidget* window, QWidget* sibling) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || window == sibling || !window->isVisible() || !sibling->isVisible())
        return;
    // X can restack a window only against its siblings, and window managers usually put managed
    // windows inside frames of their own, so the order is set between the outermost windows.
    x11->stackBelow(x11->topLevelOf(idOf(window)), x11->topLevelOf(idOf(sibling)));
}

// Both releases can be called for any window, since release ignores one that is not the holder.
// The hide() that follows reaches eventFilter as a Hide from the program and is reported as
// willClose unless the window is minimised.
void LinuxOwnWindows::orderOut(QWidget* window) {
    release(m_keyboard, window);
    release(m_pointer, window);
    window->hide();
}

// Each grab has one holder at a time, so a newcomer first pushes the previous one out. Calling
// this again for the same window is harmless: grabIfViewable stops early while the grab is in
// place.
void LinuxOwnWindows::hold(Grab& grab, QWidget* window) {
    if (grab.holder && grab.holder != window)
        release(grab, grab.holder);
    grab.holder = window;
    grabIfViewable(grab);
}

// The holder says which window should have the grab, and grabbed says whether it was obtained.
// Keeping these apart is what allows another try after a failed or lost grab, from the next expose
// or after a menu closes.
void LinuxOwnWindows::grabIfViewable(Grab& grab) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || !grab.holder || grab.grabbed || !grab.holder->isVisible())
        return;
    const auto id = static_cast<xcb_window_t>(grab.holder->winId());
    // Until the window manager has mapped it the grab fails; its first expose tries again.
    if (x11->isMapped(id))
        grab.grabbed = (x11->*grab.take)(id);
}

void LinuxOwnWindows::release(Grab& grab, QWidget* window) {
    // Without this check, hiding some unrelated window would end the holder's grab.
    if (!grab.holder || grab.holder != window)
        return;
    // A holder still waiting for its grab has nothing to give back, but it must be forgotten all
    // the same, or a later expose would grab for a window that was released.
    if (grab.grabbed) {
        if (X11Connection* x11 = X11Connection::get())
            (x11->*grab.giveBack)();
    }
    grab.holder = nullptr;
    grab.grabbed = false;
}

double LinuxOwnWindows::opacity(QWidget* window) const {
    return window->windowOpacity();
}

void LinuxOwnWindows::setOpacity(QWidget* window, double opacity) {
    // A running animation compares its own number with this one before each step, so raising it
    // stops the animation from overwriting the value set here.
    ++m_opacityGenerations[window];
    window->setWindowOpacity(opacity);
}

// Each animation takes the next generation number and touches the window only while that number is
// current. If one starts as 1 and a second call makes it 2, the first runs on to its end without
// changing the opacity, while the second starts from whatever opacity the window had at that
// moment.
void LinuxOwnWindows::animateOpacity(QWidget* window, double target, double seconds,
                                     std::function<void()> completion) {
    const std::uint64_t generation = ++m_opacityGenerations[window];
    // Turns null if the widget is destroyed during the animation, so the callbacks test it before
    // looking up the generation.
    QPointer<QWidget> guard(window);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(window->windowOpacity());
    animation->setEndValue(target);
    // Seconds become whole milliseconds and negative lengths become zero: 0.25 gives 250, and -1
    // gives 0.
    animation->setDuration(qMax(0, qRound(seconds * 1000)));
    // Without a compositor the opacity has no visible effect and the window simply stays as it is.
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, guard, generation](const QVariant& value) {
                if (guard && m_opacityGenerations[guard] == generation)
                    guard->setWindowOpacity(value.toDouble());
            });
    connect(animation, &QAbstractAnimation::finished, this, [this, guard, generation, target, completion] {
        if (guard && m_opacityGenerations[guard] == generation)
            guard->setWindowOpacity(target);
        // Runs even if a newer change took over or the window is gone, so a completion must not
        // assume that the target opacity was reached.
        if (completion)
            completion();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LinuxOwnWindows::makeKeyAndOrderFront(QWidget* window) {
    auto traits = m_traits.find(window);
    X11Connection* x11 = X11Connection::get();
    // Testing for a native window first keeps winId() from creating one just for this. The move
    // comes before raising and activating, so the window is already on the current desktop when
    // activation is requested.
    if (x11 && traits != m_traits.end() && traits->second.moveToActiveDesktop &&
        window->testAttribute(Qt::WA_WState_Created))
        x11->moveToCurrentDesktop(static_cast<xcb_window_t>(window->winId()));
    // Clears only the minimised bit, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    keepLevelsInOrder();
}

// Only records the name; from then on eventFilter saves the frame under it at each move and
// resize. Bringing back an earlier frame is a separate call to restoreFrame.
void LinuxOwnWindows::setFrameAutosaveName(QWidget* window, const QString& name) {
    if (!window)
        return;
    if (m_autosaveNames.find(window) == m_autosaveNames.end())
        connect(window, &QObject::destroyed, this, [this, window] { m_autosaveNames.erase(window); });
    m_autosaveNames[window] = name;
}

// Returns false and leaves the window where it is when no frame is saved under the name, so the
// caller can place it some other way.
bool LinuxOwnWindows::restoreFrame(QWidget* window, const QString& name) {
    const auto frame = windowframes::saved(name);
    if (!frame)
        return false;
    setFrame(window, *frame);
    return true;
}

OwnWindow LinuxOwnWindows::describe(QWidget* widget) const {
    OwnWindow window;
    window.widget = widget;
    if (auto it = m_traits.find(widget); it != m_traits.end()) {
        window.kind = it->second.kind;
        window.titled = it->second.titled;
        window.level = it->second.level;
    } else {
        // Windows nobody configured: menus, tool tips and tool windows are panels.
        const Qt::WindowType type = widget->windowType();
        // An ordinary dialog that nobody configured comes out as a window at normal level, while a
        // Qt::Popup comes out as a panel.
        window.kind = type == Qt::Window || type == Qt::Dialog ? WindowKind::window : WindowKind::panel;
        window.titled = !(widget->windowFlags() & Qt::FramelessWindowHint);
        window.level =
            widget->windowFlags() & Qt::WindowStaysOnTopHint ? WindowLevel::floating : WindowLevel::normal;
    }
    window.miniaturised = widget->isMinimized();
    // Qt goes on calling a minimised widget visible, so that state has to be taken out here.
    window.visible = widget->isVisible() && !window.miniaturised;
    return window;
}

// Makes two round trips to the server, one for the atom and one for its owner; on screen 0 the
// selection is _NET_WM_CM_S0. Nothing is cached, so a compositor that starts or stops later shows
// in the next answer.
bool LinuxOwnWindows::translucencyAvailable() const {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return false;
    xcb_connection_t* connection = x11->connection();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11->screenNumber());
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data()), nullptr),
        &std::free);
    if (!atom)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_NONE;
}

// Hidden windows are listed too, so callers have to look at the visible field. The Qt::Desktop
// type stands for the screen's root rather than a window of ours.
std::vector<OwnWindow> LinuxOwnWindows::windows() const {
    std::vector<OwnWindow> result;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && widget->windowType() != Qt::Desktop)
            result.push_back(describe(widget));
    }
    return result;
}

Handle LinuxOwnWindows::observe(std::function<void(OwnWindowEvent, QWidget*)> observer) {
    return m_observers.add(std::move(observer));
}

void LinuxOwnWindows::setTaskbarPresence(bool present) {
    // Stored first because applyDesktopHints reads it. Widgets without a native window are passed
    // over here and pick up the new value at their Show event.
    m_taskbarPresence = present;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isWindow() && widget->testAttribute(Qt::WA_WState_Created))
            applyDesktopHints(widget);
    }
}

void LinuxOwnWindows::applyDesktopHints(QWidget* widget) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || (widget->windowFlags() & Qt::X11BypassWindowManagerHint))
        return;
    // Menus and tool tips are override-redirect already; only managed windows take hints.
    if (widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip)
        return;
    const auto traits = m_traits.find(widget);
    // Any one of three reasons keeps a window out of the taskbar: it is not regular, the
    // application has no taskbar presence, or its traits ask for it. As presence starts out false,
    // no window is listed until setTaskbarPresence(true).
    bool skip = !describe(widget).isRegular() || !m_taskbarPresence;
    if (traits != m_traits.end() && traits->second.skipTaskbar)
        skip = true;
    const auto id = static_cast<xcb_window_t>(widget->winId());
    const auto states = x11->windowStates(id);
    const xcb_atom_t skipTaskbar = x11->ewmh()->_NET_WM_STATE_SKIP_TASKBAR;
    // This runs at each show and expose, so a request goes out only when the state differs from
    // the one wanted. The taskbar state alone is compared, and the pager state is changed along
    // with it.
    if ((std::find(states.begin(), states.end(), skipTaskbar) != states.end()) != skip)
        x11->changeStates(id, skip, skipTaskbar, x11->ewmh()->_NET_WM_STATE_SKIP_PAGER);
    if (traits != m_traits.end() && traits->second.allDesktops)
        x11->setAllDesktops(id);
}

void LinuxOwnWindows::keepLevelsInOrder() {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return;
    // The window manager keeps every window above the others in one layer and leaves the ones
    // it does not manage alone, so a shelf strip would cover our drop-down panel. Each of those
    // that lies above one of our shown windows of a higher level goes just below the lowest of
    // them.
    std::vector<std::pair<const QWidget*, int>> shown;
    for (const auto& [window, traits] : m_traits) {
        if (window->isVisible())
            shown.emplace_back(window, traits.level);
    }
    // Our menus (the status icon's among them) are nobody's to configure, yet lie above the rest.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowType() == Qt::Popup && widget->isVisible() && !m_traits.count(widget))
            shown.emplace_back(widget, WindowLevel::popUpMenu);
    }
    const std::vector<xcb_window_t> stacking = x11->rootStacking();
    // The index counts from the bottom of the snapshot, which is not refreshed as windows move. A
    // window missing from it gets the list's size and so counts as lying above all the others.
    const auto position = [&](xcb_window_t window) {
        return std::find(stacking.begin(), stacking.end(), window) - stacking.begin();
    };
    // Bottom to top, so the ones that move keep their order among themselves (a strip of
    // overlapping cards stays as its owner stacked it).
    std::stable_sort(shown.begin(), shown.end(), [&](const auto& a, const auto& b) {
        return position(idOf(a.first)) < position(idOf(b.first));
    });
    for (const auto& [lower, level] : shown) {
        const auto traits = m_traits.find(lower);
        // Only windows that bypass the window manager are moved. The others take part just as
        // something to stay below.
        if (traits == m_traits.end() || !bypassesWindowManager(traits->second))
            continue;
        const QWidget* lowestAbove = nullptr;
        int lowestLevel = level;
        for (const auto& [higher, higherLevel] : shown) {
            // Looks for the nearest level above our own: with windows at levels 1, 3 and 5 shown,
            // the one at 1 is measured against the one at 3. On a tie the strict comparison keeps
            // the first found, which after the sort is the lower in the stack.
            if (higherLevel > level && (!lowestAbove || higherLevel < lowestLevel)) {
                lowestAbove = higher;
                lowestLevel = higherLevel;
            }
        }
        if (!lowestAbove)
            continue;
        // The higher window may sit in a window manager's frame, so its outermost window is used.
        // The lower one bypasses the manager and is never framed, so its own id will do.
        const xcb_window_t above = x11->topLevelOf(idOf(lowestAbove));
        // Restacking can expose windows and so bring eventFilter back here; sending nothing when
        // the order is already right lets that settle.
        if (position(idOf(lower)) > position(above))
            x11->stackBelow(idOf(lower), above);
    }
}

// Needs a holder to be set, which redirectToKeyboardHolder checks before calling. Child widgets of
// the holder count as inside because their window() is compared, and an object that is neither
// widget nor window is never treated as outside.
bool LinuxOwnWindows::isOutsideKeyboardHolder(QObject* receiver) const {
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window() != m_keyboard.holder;
    if (auto* window = qobject_cast<QWindow*>(receiver))
        return window != m_keyboard.holder->windowHandle();
    return false;
}

bool LinuxOwnWindows::redirectToKeyboardHolder(QObject* watched, QEvent* event) {
    // A menu open over the holder takes the keys itself.
    if (!m_keyboard.grabbed || !m_keyboard.holder || QApplication::activePopupWidget() ||
        !isOutsideKeyboardHolder(watched))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed as an ordinary key, so no shortcut of the other window fires and the key
        // itself comes through, to be sent on below.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Qt hands grabbed keys to its own active window (one of ours, say the settings
        // window), not to the window holding the grab.
        if (!qobject_cast<QWindow*>(watched) || !m_keyboard.holder->windowHandle())
            return true;
        // sendEvent does not take ownership, so the copy is freed here. It passes through this
        // same filter again, but its receiver is now the holder's own window, so it is let through
        // instead of being redirected without end.
        const std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(m_keyboard.holder->windowHandle(), copy.get());
        return true;
    }
    default:
        return false;
    }
}

// Redirection has to come first, and expose next, because both deal with QWindow objects, which
// the widget test further down turns away. Only a redirected key returns true; other events go on
// to their receivers.
bool LinuxOwnWindows::eventFilter(QObject* watched, QEvent* event) {
    if (redirectToKeyboardHolder(watched, event))
        return true;
    if (event->type() == QEvent::Expose) {
        // A window the manager mapped before it read our hints is set right once it shows.
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
            // Finds the widget behind the native window; the result is null for a QWindow that
            // belongs to no widget.
            QWidget* widget = QWidget::find(window->winId());
            if (widget && widget->isWindow())
                applyDesktopHints(widget);
            if (widget && widget == m_keyboard.holder)
                grabIfViewable(m_keyboard);
            if (widget && widget == m_pointer.holder)
                grabIfViewable(m_pointer);
            if (widget && (m_traits.count(widget) || widget->windowType() == Qt::Popup))
                keepLevelsInOrder();
        }
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow())
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Sent before the window is mapped, so the window manager sees the hints at once.
        applyDesktopHints(widget);
        break;
    case QEvent::WindowActivate:
        m_observers.notify(OwnWindowEvent::becameKey, widget);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // A minimised window is skipped so that its geometry in that state does not replace the
        // saved frame.
        if (auto it = m_autosaveNames.find(widget); it != m_autosaveNames.end() && !widget->isMinimized())
            windowframes::save(it->second, frame(widget));
        break;
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Qt sends this event for maximising and full screen as well, so only a flip of the
        // minimised bit is reported.
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool now = widget->windowState() & Qt::WindowMinimized;
        if (!was && now)
            m_observers.notify(OwnWindowEvent::miniaturised, widget);
        else if (was && !now)
            m_observers.notify(OwnWindowEvent::deminiaturised, widget);
        break;
    }
    case QEvent::Hide:
        // The server lets go of a grab on a window that is no longer viewable.
        if (widget == m_keyboard.holder && event->spontaneous())
            m_keyboard.grabbed = false;
        if (widget == m_pointer.holder && event->spontaneous())
            m_pointer.grabbed = false;
        // A menu takes the keyboard while it is open and lets it go, not back, when it closes.
        if (widget->windowType() == Qt::Popup && m_keyboard.holder) {
            m_keyboard.grabbed = false;
            // Queued because the menu may still count as the active popup during its own Hide. If
            // another menu is still open by then, nothing is grabbed, and that menu's Hide brings
            // the next try.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!QApplication::activePopupWidget())
                        grabIfViewable(m_keyboard);
                },
                Qt::QueuedConnection);
        }
        // The program hid the window (closed or ordered out); the window manager's own unmaps
        // (minimising, switching desktops) arrive as spontaneous events.
        if (!event->spontaneous() && !widget->isMinimized())
            m_observers.notify(OwnWindowEvent::willClose, widget);
        break;
    default:
        break;
    }
    return false;
}

} // namespace orbel::platform::linuxbackend
