/*
 * Counts beeps and shutter sounds in public fields and plays nothing.
 */
#pragma once

#include "../Sound.h"

namespace orbel::platform::sim {

class SimSound : public Sound {
public:
    void beep() override { ++beeps; }
    void shutter() override { ++shutters; }

    int beeps = 0;
    int shutters = 0;
};

} // namespace orbel::platform::sim
