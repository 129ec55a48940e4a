#pragma once

#include "../ModifierFlags.h"

#include <Qt>

#include <cstdint>
#include <optional>

namespace orbel::platform {

// Qt's view of keys in the product's terms, where no native key code is at hand.
namespace QtKeyCodes {

// The macOS virtual key code of the key that gives `key` on a US layout; nullopt for a key with
// no such code.
std::optional<std::uint16_t> macKeyCode(int key, Qt::KeyboardModifiers modifiers);

// Qt's modifiers as ModifierFlag bits: Meta (the Super key) is command, Alt is option.
ModifierFlags modifierFlags(Qt::KeyboardModifiers modifiers);

} // namespace QtKeyCodes

} // namespace orbel::platform
