/*
 * Turns macOS virtual key codes into the text shown for a key or a whole combination. A name is
 * sought in a table of special keys, then in what the keyboard layout types, and last falls back
 * to the bare number. The tables are built once, on first use, and handed out by reference; the
 * layout service is asked again at each lookup.
 */
#include "KeyNames.h"

#include "Platform/KeyCodes.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/Services.h"

namespace orbel {

const std::map<std::uint16_t, QString>& KeyNames::specialKeyNames() {
    // Qt's own names for these keys in the program's language, so a combination reads alike in
    // our texts and in Qt's menus; the arrows keep their glyphs.
    static const std::map<std::uint16_t, QString> names = [] {
        using namespace platform::KeyCode;
        std::map<std::uint16_t, QString> table{
            {returnKey, QStringLiteral("Return")},  {tab, QStringLiteral("Tab")},
            {space, QStringLiteral("Espaço")},      {deleteBackward, QStringLiteral("Backspace")},
            {escape, QStringLiteral("Esc")},        {deleteForward, QStringLiteral("Del")},
            {leftArrow, QStringLiteral("←")},       {rightArrow, QStringLiteral("→")},
            {downArrow, QStringLiteral("↓")},       {upArrow, QStringLiteral("↑")},
            {home, QStringLiteral("Home")},         {end, QStringLiteral("End")},
            {pageUp, QStringLiteral("PgUp")},       {pageDown, QStringLiteral("PgDown")},
            {keypadEnter, QStringLiteral("Enter")}, {help, QStringLiteral("Ins")},
            {printScreen, QStringLiteral("Print")},
        };
        // Index 0 becomes F1, so functionKeys must stay in the order of the numbers;
        // functionKeyNumber counts the same way.
        for (std::size_t i = 0; i < functionKeys.size(); ++i)
            table[functionKeys[i]] = QString("F%1").arg(i + 1);
        return table;
    }();
    return names;
}

const std::set<std::uint16_t>& KeyNames::functionKeyCodes() {
    using platform::KeyCode::functionKeys;
    static const std::set<std::uint16_t> codes(functionKeys.begin(), functionKeys.end());
    return codes;
}

std::optional<int> KeyNames::functionKeyNumber(std::uint16_t keyCode) {
    using platform::KeyCode::functionKeys;
    for (std::size_t i = 0; i < functionKeys.size(); ++i) {
        if (functionKeys[i] == keyCode)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

QString KeyNames::combination(platform::ModifierFlags flags, const QString& keyName) {
    using namespace platform::ModifierFlag;
    // The tests run in output order. With no modifier the list holds just keyName and join adds no
    // "+", so F5 stays "F5".
    QStringList parts;
    if (flags & command)
        parts << QStringLiteral("Super");
    if (flags & control)
        parts << QStringLiteral("Ctrl");
    if (flags & option)
        parts << QStringLiteral("Alt");
    if (flags & shift)
        parts << QStringLiteral("Shift");
    parts << keyName;
    return parts.join('+');
}

std::optional<QString> KeyNames::character(std::uint16_t keyCode) {
    // With no layout service registered the key counts as typing nothing, and displayName goes on
    // to the number.
    if (!platform::Services::has<platform::KeyboardLayout>())
        return std::nullopt;
    auto typed = platform::service<platform::KeyboardLayout>().character(keyCode);
    // Trimming serves the test alone; the text is returned as typed.
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    return typed;
}

QString KeyNames::displayName(std::uint16_t keyCode) {
    return displayName(keyCode, specialKeyNames());
}

QString KeyNames::displayName(std::uint16_t keyCode, const std::map<std::uint16_t, QString>& specialNames) {
    // The table comes first because Tab and Space type only blanks, which character refuses:
    // without it they would show as numbers.
    if (auto it = specialNames.find(keyCode); it != specialNames.end())
        return it->second;
    if (auto typed = character(keyCode))
        return typed->toUpper();
    // A code of 200 with neither a special name nor a character gives "#200".
    return QString("#%1").arg(keyCode);
}

} // namespace orbel
