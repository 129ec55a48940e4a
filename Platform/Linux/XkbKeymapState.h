#pragma once

#include <xcb/xcb.h>

#include <cstdint>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xcb_xkb_state_notify_event_t;

namespace orbel::platform::linuxbackend {

// The X server's core keyboard as xkbcommon sees it: its keymap and its state, read over one
// connection and kept up to date from that connection's XKB state events.
class XkbKeymapState {
public:
    XkbKeymapState() = default;
    ~XkbKeymapState() { clear(); }
    XkbKeymapState(const XkbKeymapState&) = delete;
    XkbKeymapState& operator=(const XkbKeymapState&) = delete;

    // Asks the server for the core keyboard's new-keyboard, map and state events on the connection,
    // map events for every part of the keymap: a map event tells only of the parts selected, and
    // a keycode bound for a moment (xdotool) changes nothing else.
    static void selectChanges(xcb_connection_t* connection);
    // Reads the keymap and state afresh; false (and nothing kept) when the server has none.
    bool load(xkb_context* context, xcb_connection_t* connection);
    void clear();
    // Applies a state event of the same keyboard; other keyboards' events change nothing.
    void update(const xcb_xkb_state_notify_event_t& event);

    xkb_keymap* keymap() const { return m_keymap; }
    xkb_state* state() const { return m_state; }
    std::int32_t device() const { return m_device; }

private:
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    std::int32_t m_device = -1;
};

} // namespace orbel::platform::linuxbackend
