/*
 * Grabs key combinations on the X root window and turns their presses into handler calls.
 * registerHotKey records each grab in m_grabs under a private number, and the Handle it returns
 * gives that number to release(). Key events enter through nativeEventFilter, while
 * XInputKeyReleaseWatcher can report releases on its own; both ways lead to keyWentUp. Handles
 * reach this object through weak_from_this, so a shared_ptr must own it, or they could not release
 * their grabs.
 */
#include "LinuxHotKeys.h"

#include "ThreadHandOff.h"

#include "../Log.h"
#include "MacKeyCodes.h"
#include "X11Connection.h"
#include "X11LockMasks.h"
#include "XcbReply.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {

constexpr std::uint8_t kBadAccess = 10;
using X11LockMasks::kShortcutModifiers;
using X11LockMasks::lockVariants;
using X11LockMasks::numLockMask;

} // namespace

LinuxHotKeys::LinuxHotKeys(std::shared_ptr<Log> log) : m_log(std::move(log)) {
    // Without X11 neither filter nor watcher is set up, and registerHotKey reports the lack when
    // it is first called.
    if (X11Connection::current()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filterInstalled = true;
        m_releases =
            std::make_unique<XInputKeyReleaseWatcher>([this](xcb_keycode_t keycode) { keyWentUp(keycode); });
        // The watcher is optional: if it cannot open, m_releases stays null and releases are seen
        // only through the event filter.
        if (!m_releases->open())
            m_releases.reset();
    }
}

LinuxHotKeys::~LinuxHotKeys() {
    if (auto* connection = X11Connection::current()) {
        const xcb_window_t root = X11Connection::get()->root();
        for (const auto& [key, grab] : m_grabs) {
            for (std::uint16_t lock : lockVariants(grab.numLock))
                xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers | lock);
        }
        xcb_flush(connection);
    }
    // The application object may already be gone at this point, and its filter list with it.
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// Option maps to Mod1 and command to Mod4, usually Alt and Super. Command with shift gives 0x40 |
// 0x01 = 0x41.
std::uint16_t LinuxHotKeys::xModifiers(ModifierFlags modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & ModifierFlag::shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & ModifierFlag::control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & ModifierFlag::option)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & ModifierFlag::command)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

Handle LinuxHotKeys::addPressHandler(PressHandler handler) {
    return m_handlers.add(std::move(handler));
}

std::optional<Handle> LinuxHotKeys::registerHotKey(const HotKeyID& id, std::uint16_t keyCode,
                                                   ModifierFlags modifiers) {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection) {
        reportUnavailable("sem conexão com o X11");
        return std::nullopt;
    }
    const auto keycode = MacKeyCodes::xKeycode(keyCode);
    if (!keycode)
        return std::nullopt;
    const std::uint16_t mask = xModifiers(modifiers);
    // The server accepts a repeated grab from the same client, so only this check finds our own
    // duplicates. Were one let in, releasing either would ungrab the keys for both.
    for (const auto& [key, grab] : m_grabs) {
        if (grab.keycode == *keycode && grab.modifiers == mask)
            return std::nullopt;
    }

    const xcb_window_t root = X11Connection::get()->root();
    const std::uint16_t numLock = numLockMask(connection);
    // X matches a grab against the exact modifier state, so the shortcut is grabbed once for each
    // lock-key state; otherwise Caps Lock or Num Lock would silence it. The arrays here hold four,
    // so there must be no more variants than that.
    const auto variants = lockVariants(numLock);
    std::array<xcb_void_cookie_t, 4> cookies{};
    for (std::size_t i = 0; i < variants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 0, root, mask | variants[i], *keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    // Every variant is checked, so that the ones that did succeed can be undone when one failed.
    std::array<bool, 4> granted{};
    bool refused = false;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection, cookies[i]);
        granted[i] = error == nullptr;
        if (error) {
            refused = true;
            // BadAccess is the ordinary case of another client holding the combination, so it is
            // refused without a log entry.
            if (error->error_code != kBadAccess && m_log)
                m_log->error(kProductCategory,
                             QString("o X11 recusou o atalho (erro %1)").arg(error->error_code));
            std::free(error);
        }
    }
    if (refused) {
        for (std::size_t i = 0; i < variants.size(); ++i) {
            if (granted[i])
                xcb_ungrab_key(connection, *keycode, root, mask | variants[i]);
        }
        roundTrip(connection);
        return std::nullopt;
    }

    const std::uint64_t key = m_nextKey++;
    // The Num Lock mask is kept with the grab, so that release() undoes the same variants even if
    // the keyboard mapping has changed since.
    m_grabs[key] = Grab{id, *keycode, mask, numLock};
    return Handle([weak = weak_from_this(), key] {
        if (auto self = weak.lock())
            self->release(key);
    });
}

void LinuxHotKeys::release(std::uint64_t key) {
    auto it = m_grabs.find(key);
    if (it == m_grabs.end())
        return;
    // Copied because erasing the entry destroys it, and the values are still needed to ungrab.
    const Grab grab = it->second;
    m_grabs.erase(it);
    if (xcb_connection_t* connection = X11Connection::current()) {
        const xcb_window_t root = X11Connection::get()->root();
        for (std::uint16_t lock : lockVariants(grab.numLock))
            xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers | lock);
        roundTrip(connection);
    }
}

bool LinuxHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto event = copyHandedOver<xcb_generic_event_t>(message);
    // The top bit marks events sent by another client; masking it makes 0x82 count as 2, a key
    // press.
    switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto key = copyHandedOver<xcb_key_press_event_t>(message);
        return handleKeyPress(key.detail, key.state, key.time);
    }
    case XCB_KEY_RELEASE: {
        const auto key = copyHandedOver<xcb_key_release_event_t>(message);
        return handleKeyRelease(key.detail, key.time);
    }
    default:
        return false;
    }
}

bool LinuxHotKeys::handleKeyPress(xcb_keycode_t keycode, std::uint16_t state, xcb_timestamp_t time) {
    // Drops the lock bits so that the state can equal a stored mask: Super with Caps Lock, 0x42,
    // becomes 0x40.
    const std::uint16_t modifiers = state & kShortcutModifiers;
    std::optional<HotKeyID> pressed;
    for (const auto& [key, grab] : m_grabs) {
        if (grab.keycode == keycode && grab.modifiers == modifiers)
            pressed = grab.id;
    }
    if (!pressed)
        return false;
    // The release may have come in on the watcher's connection and not been read yet.
    if (m_held.count(keycode) > 0 && m_releases)
        m_releases->catchUp();
    // X auto-repeat sends a release and a press with the same timestamp. A release at 5000
    // followed by a press at 5000 is therefore a repeat, though the key is no longer in m_held; it
    // is consumed without calling a handler.
    auto lastRelease = m_lastRelease.find(keycode);
    const bool repeat =
        m_held.count(keycode) > 0 || (lastRelease != m_lastRelease.end() && lastRelease->second == time);
    m_held.insert(keycode);
    m_releasesToSwallow.insert(keycode);
    // Watching before the action runs, so that a grab it takes cannot hide the release.
    if (m_releases)
        m_releases->setWatching(true);
    if (repeat)
        return true;
    return m_handlers.offer(*pressed);
}

bool LinuxHotKeys::handleKeyRelease(xcb_keycode_t keycode, xcb_timestamp_t time) {
    // Only a release whose press matched a grab is consumed; others pass on to Qt.
    if (m_releasesToSwallow.erase(keycode) == 0)
        return false;
    m_lastRelease[keycode] = time;
    keyWentUp(keycode);
    return true;
}

// May run twice for one release, from the filter and from the watcher; the second erase does
// nothing. Watching ends only when no shortcut key is still held.
void LinuxHotKeys::keyWentUp(xcb_keycode_t keycode) {
    m_held.erase(keycode);
    if (m_held.empty() && m_releases)
        m_releases->setWatching(false);
}

void LinuxHotKeys::reportUnavailable(const QString& why) {
    if (m_reportedUnavailable || !m_log)
        return;
    m_reportedUnavailable = true;
    m_log->error(kProductCategory, QString("atalhos globais indisponíveis (%1)").arg(why));
}

} // namespace orbel::platform::linuxbackend
