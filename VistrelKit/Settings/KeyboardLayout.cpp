/*
 * Answers the screenshot tool's questions about keys by adjusting the core's KeyNames tables. Both
 * adjusted tables are function-local statics, built on first use and then shared, so the
 * references handed out stay valid while the program runs.
 */
#include "KeyboardLayout.h"

#include "OrbelCore/KeyNames.h"
#include "Platform/KeyCodes.h"

namespace orbel::vistrel {

namespace {
// The menu's private-use characters for F1 … F20 follow one another from here.
constexpr char16_t kF1Character = 0xF704;
} // namespace

const std::map<std::uint16_t, QString>& KeyboardLayout::specialKeyNames() {
    static const std::map<std::uint16_t, QString> names = [] {
        auto table = KeyNames::specialKeyNames();
        // Without this entry, displayName falls back to the typed character or the key code for
        // keypad Enter.
        table.erase(platform::KeyCode::keypadEnter);
        return table;
    }();
    return names;
}

const std::set<std::uint16_t>& KeyboardLayout::standaloneKeyCodes() {
    static const std::set<std::uint16_t> codes = [] {
        auto keys = KeyNames::functionKeyCodes();
        keys.insert(platform::KeyCode::help);
        // The key desktops give to screenshots.
        keys.insert(platform::KeyCode::printScreen);
        return keys;
    }();
    return codes;
}

std::optional<QString> KeyboardLayout::character(std::uint16_t keyCode) {
    return KeyNames::character(keyCode);
}

QString KeyboardLayout::displayName(std::uint16_t keyCode) {
    return KeyNames::displayName(keyCode, specialKeyNames());
}

std::optional<QString> KeyboardLayout::menuKeyEquivalent(std::uint16_t keyCode) {
    // Function-key numbers count from 1, hence the minus 1: F1 gives 0xF704, F5 gives 0xF708 and
    // F20 gives 0xF717.
    if (const auto number = KeyNames::functionKeyNumber(keyCode))
        return QString(QChar(static_cast<char16_t>(kF1Character + *number - 1)));
    if (auto typed = character(keyCode))
        return typed->toLower();
    return std::nullopt;
}

} // namespace orbel::vistrel
