/*
 * Makes passive button grabs on the root window and routes the events they bring. add() opens the
 * stream, grabs each combination under every lock variant and stores the granted ones in m_grabs
 * under a key, which the returned handle passes to release(). handle() gives a press to the first
 * grab that matches: a click grab gets its onPress, a drag grab becomes m_dragOwner. From then on
 * the events go to handleDrag(), until the tap passes the press on or the last button is up.
 */
#include "X11ButtonGrabber.h"

#include "LinuxHotKeys.h"
#include "X11LockMasks.h"
#include "XcbReply.h"

#include <QGuiApplication>
#include <QScreen>


namespace orbel::platform::linuxbackend {

X11ButtonGrabber::X11ButtonGrabber()
    : m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {}

// Buttons 0, 1 and 2 become 1, 3 and 2 in X, and button 3 becomes 8. handleDrag() does the
// reverse, so the two must change together.
std::uint8_t X11ButtonGrabber::xButton(int button) {
    switch (button) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return static_cast<std::uint8_t>(button + 5);
    }
}

InputMonitors::ButtonGrab X11ButtonGrabber::grab(const std::vector<ButtonCombo>& combos,
                                                 std::function<void(const ButtonCombo&)> onPress) {
    // The empty tap is what marks a click grab for add() and handle().
    return add(combos, Grab{{}, std::move(onPress), {}});
}

InputMonitors::ButtonGrab X11ButtonGrabber::grabDrags(const std::vector<ButtonCombo>& combos,
                                                      InputMonitors::ButtonDragTap tap) {
    return add(combos, Grab{{}, {}, std::move(tap)});
}

InputMonitors::ButtonGrab X11ButtonGrabber::add(const std::vector<ButtonCombo>& combos, Grab grab) {
    InputMonitors::ButtonGrab result;
    const bool open = m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        m_root = root;
        m_numLock = X11LockMasks::numLockMask(connection);
        return true;
    });
    if (!open) {
        // Nothing is stored and no key is used up, so the caller gets a default handle with
        // nothing to release.
        result.refused = combos;
        return result;
    }
    xcb_connection_t* connection = m_stream.connection();
    const bool drag = static_cast<bool>(grab.tap);
    for (const ButtonCombo& combo : combos) {
        // X holds the button in one byte, so 250 is the highest that fits: 251 would wrap from 256
        // to 0, which X reads as any button. Granted combinations go to the grab, so release()
        // lets go of those alone; the others go back to the caller.
        const bool valid = combo.button >= 0 && combo.button + 5 <= 255;
        (valid && grabOne(connection, combo, drag) ? grab.combos : result.refused).push_back(combo);
    }
    // Keys are not used again, so an m_dragOwner left from a released grab cannot point to a newer
    // one.
    const std::uint64_t key = m_nextKey++;
    m_grabs[key] = std::move(grab);
    // The handle may outlive the grabber. m_lifetime goes with the grabber, so an expired pointer
    // means `this` must not be touched.
    result.handle = Handle([this, lifetime = std::weak_ptr<int>(m_lifetime), key] {
        if (!lifetime.expired())
            release(key);
    });
    return result;
}

bool X11ButtonGrabber::grabOne(xcb_connection_t* connection, const ButtonCombo& combo, bool drag) {
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                 (drag ? XCB_EVENT_MASK_BUTTON_MOTION : 0);
    // In synchronous mode the server freezes the pointer at the press until xcb_allow_events is
    // called, which gives the tap time to decide. Click grabs need no such answer.
    const std::uint8_t pointerMode = drag ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC;
    const std::uint8_t button = xButton(combo.button);
    return X11LockMasks::grabEveryVariant(
        connection, LinuxHotKeys::xModifiers(combo.modifiers), m_numLock,
        [&](std::uint16_t modifiers) {
            // Checked, because the server refuses a combination that another client has already
            // grabbed.
            return xcb_grab_button_checked(connection, 0, m_root, events, pointerMode, XCB_GRAB_MODE_ASYNC,
                                           XCB_NONE, XCB_NONE, button, modifiers);
        },
        [&](std::uint16_t modifiers) { xcb_ungrab_button(connection, button, m_root, modifiers); });
}

void X11ButtonGrabber::ungrabOne(xcb_connection_t* connection, const ButtonCombo& combo) {
    const std::uint16_t modifiers = LinuxHotKeys::xModifiers(combo.modifiers);
    // A passive grab matches its modifiers exactly, so each lock variant is a grab of its own and
    // has to be given back by itself.
    for (std::uint16_t lock : X11LockMasks::lockVariants(m_numLock))
        xcb_ungrab_button(connection, xButton(combo.button), m_root, modifiers | lock);
}

void X11ButtonGrabber::release(std::uint64_t key) {
    auto it = m_grabs.find(key);
    if (it == m_grabs.end())
        return;
    // Moved out first, since the combinations are still needed after the entry is erased.
    // m_dragOwner is left alone: with its grab gone, handleDrag() finds no tap but still answers a
    // frozen pointer and still sees the drag end.
    const Grab grab = std::move(it->second);
    m_grabs.erase(it);
    // The connection stays open: closing it would end a grab that a press activated, and its
    // release would then reach the window under the pointer.
    if (xcb_connection_t* connection = m_stream.connection()) {
        for (const ButtonCombo& combo : grab.combos)
            ungrabOne(connection, combo);
        roundTrip(connection);
    }
}

QPointF X11ButtonGrabber::location(std::int16_t rootX, std::int16_t rootY) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QPoint origin = primary ? primary->geometry().topLeft() : QPoint();
    // With the primary screen at (1920, 0), the root point (2000, 50) becomes (80, 50) and (100,
    // 50) becomes (-1820, 50). Without a primary screen the root coordinates stand.
    return QPointF(rootX - origin.x(), rootY - origin.y());
}

void X11ButtonGrabber::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    // While a drag has an owner, presses and releases of other buttons belong to it too and must
    // not start a shortcut.
    if (type == XCB_MOTION_NOTIFY || m_dragOwner) {
        handleDrag(event);
        return;
    }
    // Releases of shortcut presses come to us too, and end here.
    if (type != XCB_BUTTON_PRESS)
        return;
    const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
    // Only these bits are compared, so a lock that is on does not keep a press from matching.
    const std::uint16_t held = press.state & X11LockMasks::kShortcutModifiers;
    for (const auto& [key, grab] : m_grabs) {
        for (const ButtonCombo& combo : grab.combos) {
            if (xButton(combo.button) != press.detail || LinuxHotKeys::xModifiers(combo.modifiers) != held)
                continue;
            if (grab.tap) {
                // Set before the call, because handleDrag() finds the tap through it.
                m_dragOwner = key;
                handleDrag(event);
                return;
            }
            // Copies: the callback may drop the grab.
            const auto onPress = grab.onPress;
            const ButtonCombo pressed = combo;
            onPress(pressed);
            // Returns at once: the callback may have changed m_grabs, so the loop must not go on.
            return;
        }
    }
    // A drag grab given back after the server took this press: let it go on to the window, or
    // the frozen pointer would wait for us.
    xcb_allow_events(m_stream.connection(), XCB_ALLOW_REPLAY_POINTER, press.time);
    // The request has no reply, and the pointer stays frozen until it reaches the server.
    xcb_flush(m_stream.connection());
}

void X11ButtonGrabber::handleDrag(const xcb_generic_event_t& event) {
    using Event = InputMonitors::ButtonDragEvent;
    xcb_connection_t* connection = m_stream.connection();
    const std::uint8_t type = event.response_type & 0x7f;
    // The owner may have been released since the press, in which case the tap is empty.
    const auto owner = m_dragOwner ? m_grabs.find(*m_dragOwner) : m_grabs.end();
    // A copy: the tap may drop its grab.
    const InputMonitors::ButtonDragTap tap = owner != m_grabs.end() ? owner->second.tap : nullptr;
    if (type == XCB_MOTION_NOTIFY) {
        const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
        if (tap)
            tap({Event::Kind::dragged, 0, location(motion.root_x, motion.root_y)});
        return;
    }
    const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
    const int productButton = button.detail == 1   ? 0
                              : button.detail == 3 ? 1
                              : button.detail == 2 ? 2
                                                   : button.detail - 5;
    if (type == XCB_BUTTON_PRESS) {
        // The pointer is frozen at the press that started the grab until we say what to do.
        const std::uint16_t buttonsHeld =
            button.state & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 |
                            XCB_BUTTON_MASK_5);
        // The state is the one before this press. If a button was already down, this is a further
        // button within a drag, when the pointer is no longer frozen and the tap is not asked.
        if (buttonsHeld != 0)
            return;
        const bool take =
            tap && tap({Event::Kind::down, productButton, location(button.root_x, button.root_y)}) ==
                       InputMonitors::Disposition::swallow;
        // Given up before the replay, so that later events take the ordinary way through handle()
        // again.
        if (!take)
            m_dragOwner.reset();
        // The asynchronous answer thaws the pointer and keeps the grab, so moves and releases
        // follow. The replay ends the grab and lets the server handle the press anew.
        xcb_allow_events(connection, take ? XCB_ALLOW_ASYNC_POINTER : XCB_ALLOW_REPLAY_POINTER, button.time);
        xcb_flush(connection);
        return;
    }
    if (type != XCB_BUTTON_RELEASE)
        return;
    if (tap)
        tap({Event::Kind::up, productButton, location(button.root_x, button.root_y)});
    // The state is the one before this release: the grab ends with the last button up.
    const std::uint16_t mask = std::uint16_t(XCB_BUTTON_MASK_1 << (button.detail - 1));
    // With buttons 1 and 3 down and 1 released, the state is 0x500 and the mask 0x100: 0x400 is
    // left and the drag goes on until button 3 is up.
    const std::uint16_t stillHeld =
        button.state &
        (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5) &
        ~mask;
    if (stillHeld == 0)
        m_dragOwner.reset();
}

} // namespace orbel::platform::linuxbackend
