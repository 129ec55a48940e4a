/*
 * Builds key and mouse shortcuts in one call, so that tests can state expected values briefly.
 */
#pragma once

#include "VistrelKit/Settings/Shortcut.h"

namespace orbel::vistrel::values {

inline Shortcut key(std::uint16_t code, std::uint64_t modifiers) {
    return {Shortcut::Key{code}, modifiers};
}
inline Shortcut mouse(qint64 button, std::uint64_t modifiers) {
    return {Shortcut::Mouse{button}, modifiers};
}

} // namespace orbel::vistrel::values
