#pragma once

#include "Platform/ModifierFlags.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace orbel {

// Names of keys, by macOS virtual key code (`platform::KeyCode`), as a Linux desktop shows them.
class KeyNames {
public:
    KeyNames() = delete;

    // What the key types on the user's current keyboard layout with no modifier held; nullopt
    // when that is nothing, or only blanks.
    static std::optional<QString> character(std::uint16_t keyCode);
    // The name shown for the key: its word or arrow, else its character in upper case,
    // else "#" and the code. Never empty.
    static QString displayName(std::uint16_t keyCode);
    // The same with another table of special names (a tool that names keys its own way).
    static QString displayName(std::uint16_t keyCode, const std::map<std::uint16_t, QString>& specialNames);
    // F1 to F20: the only keys a shortcut may use without control, option or command.
    static const std::set<std::uint16_t>& functionKeyCodes();
    // 1 for F1 … 20 for F20; nullopt for any other key.
    static std::optional<int> functionKeyNumber(std::uint16_t keyCode);
    // Keys named by a word or an arrow rather than by what they type.
    static const std::map<std::uint16_t, QString>& specialKeyNames();
    // A combination as this desktop writes it: the held shortcut modifiers by their key names, in
    // Qt's order (command is Super, control Ctrl, option Alt), then `keyName`, joined by "+":
    // "Ctrl+Shift+4", "Super+Shift+V". Other bits are ignored.
    static QString combination(platform::ModifierFlags flags, const QString& keyName);
};

} // namespace orbel
