#pragma once

namespace orbel::platform {

// The system's sounds.
class Sound {
public:
    virtual ~Sound() = default;

    // The short alert sound for a refused input.
    virtual void beep() = 0;
};

} // namespace orbel::platform
