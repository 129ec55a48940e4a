#pragma once

#include "../Sound.h"

namespace orbel::platform::sim {

class SimSound : public Sound {
public:
    void beep() override { ++beeps; }

    int beeps = 0;
};

} // namespace orbel::platform::sim
