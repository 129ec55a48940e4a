#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace orbel::vistrel {

// How the screenshot tool names keys and puts them in menus. Its names are the core's, except
// that the keypad Enter key is not named.
class KeyboardLayout {
public:
    KeyboardLayout() = delete;

    // What the key types on the current layout with no modifier held.
    static std::optional<QString> character(std::uint16_t keyCode);
    // Never empty: the special name, else the typed character in upper case, else "#" and the code.
    static QString displayName(std::uint16_t keyCode);
    // A menu item's key equivalent: the function-key character for F1-F20, else the typed
    // character in lower case; nullopt when the key types nothing.
    static std::optional<QString> menuKeyEquivalent(std::uint16_t keyCode);
    // Keys a shortcut may use without control, option or command: F1-F20 and Help (Insert).
    static const std::set<std::uint16_t>& standaloneKeyCodes();
    static const std::map<std::uint16_t, QString>& specialKeyNames();
};

} // namespace orbel::vistrel
