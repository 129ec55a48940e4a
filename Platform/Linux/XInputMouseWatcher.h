#pragma once

#include "X11EventStream.h"

#include <functional>

namespace orbel::platform::linuxbackend {

// Mouse-button presses anywhere on the display, as XInput 2 raw events (seen without taking
// the press away from the window under the pointer).
class XInputMouseWatcher {
public:
    // `onPress` gets the X button number.
    explicit XInputMouseWatcher(std::function<void(int xButton)> onPress);

    // False when there is no display or it lacks XInput 2.
    bool start();
    void stop() { m_stream.close(); }

private:
    std::function<void(int)> m_onPress;
    X11EventStream m_stream;
    int m_opcode = 0;
};

} // namespace orbel::platform::linuxbackend
