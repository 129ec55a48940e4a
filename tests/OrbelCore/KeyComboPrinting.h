/*
 * Prints a KeyCombo in GoogleTest failure messages, with its modifiers in hexadecimal.
 */
#pragma once

#include "OrbelCore/KeyCombo.h"

#include <ostream>

namespace orbel {

inline void PrintTo(const KeyCombo& combo, std::ostream* os) {
    *os << "KeyCombo{" << combo.keyCode << ", 0x" << std::hex << combo.modifiers << std::dec << "}";
}

} // namespace orbel
