#pragma once

#include "ModifierFlags.h"

#include <QString>

#include <cstdint>

namespace orbel::platform {

// One key going down, in the product's terms.
struct KeyEvent {
    // macOS virtual key code (a physical key position).
    std::uint16_t keyCode = 0;
    // ModifierFlag bits held with the key.
    ModifierFlags modifiers = 0;
    // What the key typed, modifiers applied; empty for keys that type nothing.
    QString characters;
    bool isRepeat = false;
};

} // namespace orbel::platform
