#pragma once

#include "X11EventStream.h"

#include <functional>

namespace orbel::platform::linuxbackend {

// Mouse buttons and motion anywhere on the display, as XInput 2 raw events (seen without taking
// them away from the window under the pointer, and also while another client grabs the pointer).
class XInputMouseWatcher {
public:
    // Buttons are X button numbers. Only the events with a handler are selected.
    struct Handlers {
        std::function<void(int xButton)> onPress{};
        std::function<void(int xButton)> onRelease{};
        std::function<void()> onMotion{};
    };

    explicit XInputMouseWatcher(Handlers handlers);

    // False when there is no display or it lacks XInput 2.
    bool start();
    void stop() { m_stream.close(); }

private:
    void handle(const xcb_generic_event_t& event);

    Handlers m_handlers;
    X11EventStream m_stream;
    int m_opcode = 0;
};

} // namespace orbel::platform::linuxbackend
