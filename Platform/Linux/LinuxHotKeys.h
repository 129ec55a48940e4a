#pragma once

#include "../HotKeys.h"
#include "../Shared/ClaimChain.h"
#include "XInputKeyReleaseWatcher.h"

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <set>

namespace orbel::platform {
class Log;
}

namespace orbel::platform::linuxbackend {

// Shortcuts as passive key grabs on the X root window (Command = Super, Option = Alt), one grab
// for each state of Caps Lock and Num Lock so that the locks do not matter. Presses come in
// through Qt's native event filter on the main thread.
class LinuxHotKeys : public HotKeys,
                     public QAbstractNativeEventFilter,
                     public std::enable_shared_from_this<LinuxHotKeys> {
public:
    explicit LinuxHotKeys(std::shared_ptr<Log> log);
    ~LinuxHotKeys() override;

    Handle addPressHandler(PressHandler handler) override;
    std::optional<Handle> registerHotKey(const HotKeyID& id, std::uint16_t keyCode,
                                         ModifierFlags modifiers) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X modifier mask for ModifierFlag bits.
    static std::uint16_t xModifiers(ModifierFlags modifiers);

private:
    struct Grab {
        HotKeyID id;
        xcb_keycode_t keycode = 0;
        std::uint16_t modifiers = 0;
        std::uint16_t numLock = 0;
    };

    void release(std::uint64_t key);
    bool handleKeyPress(xcb_keycode_t keycode, std::uint16_t state, xcb_timestamp_t time);
    bool handleKeyRelease(xcb_keycode_t keycode, xcb_timestamp_t time);
    void keyWentUp(xcb_keycode_t keycode);
    void reportUnavailable(const QString& why);

    std::shared_ptr<Log> m_log;
    ClaimChain<HotKeyID> m_handlers{ClaimChain<HotKeyID>::Order::oldestFirst};
    std::map<std::uint64_t, Grab> m_grabs;
    std::uint64_t m_nextKey = 1;
    // Keys of ours that are down, and when each last came up: X repeats a held key as more
    // presses (or as release/press pairs with one timestamp), and a shortcut fires once per press.
    std::set<xcb_keycode_t> m_held;
    std::map<xcb_keycode_t, xcb_timestamp_t> m_lastRelease;
    // Releases we owe to no one else: the key went down as one of our shortcuts.
    std::set<xcb_keycode_t> m_releasesToSwallow;
    // A keyboard grab taken or given up while our key is down sends its release to another
    // window; the device's own report of it still comes here. Null without XInput 2.
    std::unique_ptr<XInputKeyReleaseWatcher> m_releases;
    bool m_filterInstalled = false;
    bool m_reportedUnavailable = false;
};

} // namespace orbel::platform::linuxbackend
