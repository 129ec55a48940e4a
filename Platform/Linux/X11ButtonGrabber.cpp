#include "X11ButtonGrabber.h"

#include "LinuxHotKeys.h"
#include "X11LockMasks.h"
#include "XcbReply.h"

#include <array>
#include <cstdlib>

namespace orbel::platform::linuxbackend {

X11ButtonGrabber::X11ButtonGrabber()
    : m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {}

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
    InputMonitors::ButtonGrab result;
    const bool open = m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        m_root = root;
        m_numLock = X11LockMasks::numLockMask(connection);
        return true;
    });
    if (!open) {
        result.refused = combos;
        return result;
    }
    xcb_connection_t* connection = m_stream.connection();
    std::vector<ButtonCombo> taken;
    for (const ButtonCombo& combo : combos) {
        const bool valid = combo.button >= 0 && combo.button + 5 <= 255;
        (valid && grabOne(connection, combo) ? taken : result.refused).push_back(combo);
    }
    const std::uint64_t key = m_nextKey++;
    m_grabs[key] = Grab{std::move(taken), std::move(onPress)};
    result.handle = Handle([this, lifetime = std::weak_ptr<int>(m_lifetime), key] {
        if (!lifetime.expired())
            release(key);
    });
    return result;
}

bool X11ButtonGrabber::grabOne(xcb_connection_t* connection, const ButtonCombo& combo) {
    const std::uint16_t modifiers = LinuxHotKeys::xModifiers(combo.modifiers);
    const auto variants = X11LockMasks::lockVariants(m_numLock);
    std::array<xcb_void_cookie_t, 4> cookies{};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        cookies[i] = xcb_grab_button_checked(connection, 0, m_root,
                                             XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                             xButton(combo.button), modifiers | variants[i]);
    }
    // Every variant is checked, so that the ones that did succeed can be undone when one failed
    // (BadAccess: another client holds that button and modifier set).
    std::array<bool, 4> granted{};
    bool refused = false;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]);
        granted[i] = error == nullptr;
        refused = refused || error != nullptr;
        std::free(error);
    }
    if (refused) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (granted[i])
                xcb_ungrab_button(connection, xButton(combo.button), m_root, modifiers | variants[i]);
        }
        roundTrip(connection);
    }
    return !refused;
}

void X11ButtonGrabber::ungrabOne(xcb_connection_t* connection, const ButtonCombo& combo) {
    const std::uint16_t modifiers = LinuxHotKeys::xModifiers(combo.modifiers);
    for (std::uint16_t lock : X11LockMasks::lockVariants(m_numLock))
        xcb_ungrab_button(connection, xButton(combo.button), m_root, modifiers | lock);
}

void X11ButtonGrabber::release(std::uint64_t key) {
    auto it = m_grabs.find(key);
    if (it == m_grabs.end())
        return;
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

void X11ButtonGrabber::handle(const xcb_generic_event_t& event) {
    // Releases come to us too, and end here.
    if ((event.response_type & 0x7f) != XCB_BUTTON_PRESS)
        return;
    const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
    const std::uint16_t held = press.state & X11LockMasks::kShortcutModifiers;
    for (const auto& [key, grab] : m_grabs) {
        for (const ButtonCombo& combo : grab.combos) {
            if (xButton(combo.button) == press.detail && LinuxHotKeys::xModifiers(combo.modifiers) == held) {
                // Copies: the callback may drop the grab.
                const auto onPress = grab.onPress;
                const ButtonCombo pressed = combo;
                onPress(pressed);
                return;
            }
        }
    }
}

} // namespace orbel::platform::linuxbackend
