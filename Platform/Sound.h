#pragma once

namespace orbel::platform {

// The system's sounds.
class Sound {
public:
    virtual ~Sound() = default;

    // The short alert sound for a refused input.
    virtual void beep() = 0;
    // The camera shutter of a screen capture; a shutter still sounding starts over. Silent where
    // the system has no such sound or no sound device.
    virtual void shutter() = 0;
};

} // namespace orbel::platform
