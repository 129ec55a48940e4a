#pragma once

#include "../InputMonitors.h"
#include "X11EventStream.h"
#include "XInputKeyReleaseWatcher.h"

#include <map>
#include <memory>
#include <set>

namespace orbel::platform::linuxbackend {

// Key taps as synchronous passive key grabs on the root window, on a connection of our own: at
// each press the keyboard waits until the tap has decided, then the press is either taken (its
// repeats and release come here too) or replayed to the focused window as if nothing had grabbed
// it. XKB's detectable auto-repeat on this connection sends a held key's repeats as presses with
// no releases in between, and XInput 2 raw releases tell when a replayed key comes up, so a
// repeat is told from a new press.
class X11KeyGrabber {
public:
    using KeyCombo = InputMonitors::KeyCombo;

    X11KeyGrabber();
    ~X11KeyGrabber();

    // Every combination is refused when there is no display.
    InputMonitors::KeyGrab grab(const std::vector<KeyCombo>& combos, InputMonitors::KeyTap tap);

private:
    struct Grab {
        std::vector<KeyCombo> combos;
        InputMonitors::KeyTap tap;
    };

    bool grabOne(const KeyCombo& combo);
    void ungrabOne(const KeyCombo& combo);
    void release(std::uint64_t key);
    void handle(const xcb_generic_event_t& event);
    void keyWentUp(xcb_keycode_t keycode);

    X11EventStream m_stream;
    std::unique_ptr<XInputKeyReleaseWatcher> m_releases;
    xcb_window_t m_root = 0;
    std::uint16_t m_numLock = 0;
    std::map<std::uint64_t, Grab> m_grabs;
    std::uint64_t m_nextKey = 1;
    // Keys that went down through a grab and have not come up.
    std::set<xcb_keycode_t> m_held;
    // The grab whose tap took each held key's press.
    std::map<xcb_keycode_t, std::uint64_t> m_taken;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::platform::linuxbackend
