/*
 * Takes passive key grabs on the root window and lets the tap of the owning grab decide on each
 * press they catch. `grab` opens the event stream, notes the root and the Num Lock bit, and asks
 * the server for each combination; from then on `handle` gets the events, finds the owner and
 * answers each press with `xcb_allow_events`. `m_held` carries a key from press to release so that
 * repeats can be told, and `m_taken` sends the release to the grab that took the press. The
 * release watcher is optional, so `m_releases` is checked before each use.
 */
#include "X11KeyGrabber.h"

#include "LinuxHotKeys.h"
#include "MacKeyCodes.h"
#include "X11LockMasks.h"
#include "XcbReply.h"

// The XKB protocol header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {

using Kind = InputMonitors::KeyTapEvent::Kind;

// Bits with no counterpart, such as the locks and the mouse buttons, are dropped: Shift with Caps
// Lock on (0x01 | 0x02) gives shift alone.
ModifierFlags productModifiers(std::uint16_t state) {
    ModifierFlags flags = 0;
    if (state & XCB_MOD_MASK_SHIFT)
        flags |= ModifierFlag::shift;
    if (state & XCB_MOD_MASK_CONTROL)
        flags |= ModifierFlag::control;
    if (state & XCB_MOD_MASK_1)
        flags |= ModifierFlag::option;
    if (state & XCB_MOD_MASK_4)
        flags |= ModifierFlag::command;
    return flags;
}

// Without XKB the server's default stays, a release before each repeated press, and a taken key's
// repeats then look like new presses.
void detectAutoRepeat(xcb_connection_t* connection) {
    XcbReply<xcb_xkb_use_extension_reply_t> use(
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr),
        &std::free);
    if (!use || !use->supported)
        return;
    // The flag is passed twice, first as the mask of what to change and then as its new value. The
    // reply's content does not matter, but waiting for it means the server has handled the request
    // before any key is grabbed.
    std::free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
}

} // namespace

X11KeyGrabber::X11KeyGrabber() : m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {}

X11KeyGrabber::~X11KeyGrabber() = default;

// May succeed in part: each combination ends up either in the stored grab or in `refused`, and a
// stored grab gets its handle even when all were refused.
InputMonitors::KeyGrab X11KeyGrabber::grab(const std::vector<KeyCombo>& combos, InputMonitors::KeyTap tap) {
    InputMonitors::KeyGrab result;
    const bool open = m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        m_root = root;
        m_numLock = X11LockMasks::numLockMask(connection);
        detectAutoRepeat(connection);
        return true;
    });
    if (!open) {
        result.refused = combos;
        return result;
    }
    if (!m_releases) {
        m_releases =
            std::make_unique<XInputKeyReleaseWatcher>([this](xcb_keycode_t keycode) { keyWentUp(keycode); });
        if (!m_releases->open())
            m_releases.reset();
    }
    Grab grab{{}, std::move(tap)};
    // `grab.combos` keeps just what the server granted, since `release` ungrabs everything in that
    // list.
    for (const KeyCombo& combo : combos)
        (grabOne(combo) ? grab.combos : result.refused).push_back(combo);
    const std::uint64_t key = m_nextKey++;
    m_grabs[key] = std::move(grab);
    // The handle may outlive the grabber. The weak pointer expires together with `m_lifetime`, and
    // the release then does not touch `this`.
    result.handle = Handle([this, lifetime = std::weak_ptr<int>(m_lifetime), key] {
        if (!lifetime.expired())
            release(key);
    });
    return result;
}

bool X11KeyGrabber::grabOne(const KeyCombo& combo) {
    xcb_connection_t* connection = m_stream.connection();
    const auto keycode = MacKeyCodes::xKeycode(combo.keyCode);
    if (!keycode)
        return false;
    return X11LockMasks::grabEveryVariant(
        connection, LinuxHotKeys::xModifiers(combo.modifiers), m_numLock,
        [&](std::uint16_t modifiers) {
            // The keyboard mode is synchronous, so a press freezes the keyboard until `handle`
            // answers it; the pointer mode is asynchronous, so the mouse keeps moving meanwhile.
            return xcb_grab_key_checked(connection, 0, m_root, modifiers, *keycode, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_SYNC);
        },
        [&](std::uint16_t modifiers) { xcb_ungrab_key(connection, *keycode, m_root, modifiers); });
}

// Must arrive at the same keycode, modifiers and Num Lock bit as `grabOne` did, or some lock
// variants would stay grabbed.
void X11KeyGrabber::ungrabOne(const KeyCombo& combo) {
    const auto keycode = MacKeyCodes::xKeycode(combo.keyCode);
    if (!keycode)
        return;
    const std::uint16_t modifiers = LinuxHotKeys::xModifiers(combo.modifiers);
    for (std::uint16_t lock : X11LockMasks::lockVariants(m_numLock))
        xcb_ungrab_key(m_stream.connection(), *keycode, m_root, modifiers | lock);
}

void X11KeyGrabber::release(std::uint64_t key) {
    auto it = m_grabs.find(key);
    if (it == m_grabs.end())
        return;
    const Grab grab = std::move(it->second);
    m_grabs.erase(it);
    // The connection stays open: closing it would end a grab that a press activated, and its
    // release would then reach the focused window.
    if (xcb_connection_t* connection = m_stream.connection()) {
        for (const KeyCombo& combo : grab.combos)
            ungrabOne(combo);
        roundTrip(connection);
    }
}

// Called by the watcher and by `handle`, possibly for the same release; erasing a key that is
// already gone does nothing. Watching ends with the last held key.
void X11KeyGrabber::keyWentUp(xcb_keycode_t keycode) {
    m_held.erase(keycode);
    if (m_held.empty() && m_releases)
        m_releases->setWatching(false);
}

void X11KeyGrabber::handle(const xcb_generic_event_t& event) {
    xcb_connection_t* connection = m_stream.connection();
    // The top bit marks an event made by SendEvent; without it 0x82 reads as 2, a key press.
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_KEY_RELEASE) {
        // Only a taken press's release comes here.
        const auto& key = reinterpret_cast<const xcb_key_release_event_t&>(event);
        // Looked up by keycode alone, so the release finds its grab even if the modifiers were let
        // go first. If that grab was given back meanwhile, no tap hears of it.
        const auto taken = m_taken.find(key.detail);
        if (taken != m_taken.end()) {
            const auto owner = m_grabs.find(taken->second);
            m_taken.erase(taken);
            if (owner != m_grabs.end()) {
                const InputMonitors::KeyTap tap = owner->second.tap;
                const auto code = MacKeyCodes::macKeyCodeForXKeycode(key.detail);
                tap({Kind::up, code.value_or(0), productModifiers(key.state), false});
            }
        }
        keyWentUp(key.detail);
        return;
    }
    if (type != XCB_KEY_PRESS)
        return;
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    // The state also carries locks and buttons: Control with Num Lock on Mod2 is 0x04 | 0x10 =
    // 0x14, and compares as 0x04.
    const std::uint16_t held = key.state & X11LockMasks::kShortcutModifiers;
    const auto code = MacKeyCodes::macKeyCodeForXKeycode(key.detail);
    std::optional<std::uint64_t> owner;
    // There is no early exit, so when several grabs hold the same combination the highest key
    // wins, which is the newest grab.
    for (const auto& [grabKey, grab] : m_grabs) {
        for (const KeyCombo& combo : grab.combos) {
            if (code && combo.keyCode == *code && LinuxHotKeys::xModifiers(combo.modifiers) == held)
                owner = grabKey;
        }
    }
    // A release of this key may have come in on the watcher's connection and not been read yet.
    if (m_held.contains(key.detail) && m_releases)
        m_releases->catchUp();
    // Must be read after the catch-up, which may remove the key, and before the insert, which
    // would make any press look like a repeat.
    const bool repeat = m_held.contains(key.detail);
    m_held.insert(key.detail);
    if (m_releases)
        m_releases->setWatching(true);
    bool take = false;
    if (owner) {
        // A copy: the tap may drop its grab.
        const InputMonitors::KeyTap tap = m_grabs.at(*owner).tap;
        take = tap({Kind::down, *code, productModifiers(key.state), repeat}) ==
               InputMonitors::Disposition::swallow;
    }
    // `take` can be true only when an owner was found, so the dereference holds.
    if (take)
        m_taken[key.detail] = *owner;
    // A grab given back after the server took this press replays it, or the keyboard would wait.
    xcb_allow_events(connection, take ? XCB_ALLOW_ASYNC_KEYBOARD : XCB_ALLOW_REPLAY_KEYBOARD, key.time);
    // xcb buffers requests; until this one reaches the server the keyboard stays frozen.
    xcb_flush(connection);
}

} // namespace orbel::platform::linuxbackend
