#pragma once

#include "X11EventStream.h"

#include <functional>

namespace orbel::platform::linuxbackend {

// Keys going up anywhere on the display, as XInput 2 raw events: seen whichever window or grab
// the release went to. Watched only while asked to, so that typing elsewhere wakes no one.
class XInputKeyReleaseWatcher {
public:
    explicit XInputKeyReleaseWatcher(std::function<void(xcb_keycode_t)> onRelease);

    // False when there is no display or it lacks XInput 2.
    bool open();
    // In force at the server when it returns, before any request sent after it on any connection.
    void setWatching(bool watching);
    bool isWatching() const { return m_watching; }
    // Reports now every release the server sent before this call.
    void catchUp() { m_stream.catchUp(); }

private:
    void handle(const xcb_generic_event_t& event);

    std::function<void(xcb_keycode_t)> m_onRelease;
    X11EventStream m_stream;
    xcb_window_t m_root = 0;
    int m_opcode = 0;
    bool m_watching = false;
};

} // namespace orbel::platform::linuxbackend
