#pragma once

#include "Platform/ModifierFlags.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace orbel {

// Names of keys, by macOS virtual key code.
class KeyNames {
public:
    KeyNames() = delete;

    // What the key types on the user's current keyboard layout with no modifier held; nullopt
    // when that is nothing, or only blanks.
    static std::optional<QString> character(std::uint16_t keyCode);
    // The name shown for the key: its symbol or word, else its character in upper case,
    // else "#" and the code. Never empty.
    static QString displayName(std::uint16_t keyCode);
    // The same with another table of special names (a tool that names keys its own way).
    static QString displayName(std::uint16_t keyCode, const std::map<std::uint16_t, QString>& specialNames);
    // F1 to F20: the only keys a shortcut may use without control, option or command.
    static const std::set<std::uint16_t>& functionKeyCodes();
    // 1 for F1 … 20 for F20; nullopt for any other key.
    static std::optional<int> functionKeyNumber(std::uint16_t keyCode);
    // Keys named by symbol or word rather than by what they type.
    static const std::map<std::uint16_t, QString>& specialKeyNames();
    // The symbols of the shortcut modifiers that are set, in the order ⌃⌥⇧⌘; other bits are ignored.
    static QString modifierSymbols(platform::ModifierFlags flags);
};

} // namespace orbel
