#include "KeyNames.h"

#include "Platform/KeyboardLayout.h"
#include "Platform/Services.h"

#include <array>

namespace orbel {

namespace {

// F1 … F20 in order.
constexpr std::array<std::uint16_t, 20> kFunctionKeys = {122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                                         103, 111, 105, 107, 113, 106, 64, 79,  80,  90};

} // namespace

const std::map<std::uint16_t, QString>& KeyNames::specialKeyNames() {
    static const std::map<std::uint16_t, QString> names = [] {
        std::map<std::uint16_t, QString> table{
            {36, QStringLiteral("↩")},  {48, QStringLiteral("⇥")},  {49, QStringLiteral("Espaço")},
            {51, QStringLiteral("⌫")},  {53, QStringLiteral("⎋")},  {117, QStringLiteral("⌦")},
            {123, QStringLiteral("←")}, {124, QStringLiteral("→")}, {125, QStringLiteral("↓")},
            {126, QStringLiteral("↑")}, {115, QStringLiteral("↖")}, {119, QStringLiteral("↘")},
            {116, QStringLiteral("⇞")}, {121, QStringLiteral("⇟")}, {76, QStringLiteral("⌤")},
        };
        for (std::size_t i = 0; i < kFunctionKeys.size(); ++i)
            table[kFunctionKeys[i]] = QString("F%1").arg(i + 1);
        return table;
    }();
    return names;
}

const std::set<std::uint16_t>& KeyNames::functionKeyCodes() {
    static const std::set<std::uint16_t> codes(kFunctionKeys.begin(), kFunctionKeys.end());
    return codes;
}

std::optional<int> KeyNames::functionKeyNumber(std::uint16_t keyCode) {
    for (std::size_t i = 0; i < kFunctionKeys.size(); ++i) {
        if (kFunctionKeys[i] == keyCode)
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

QString KeyNames::modifierSymbols(platform::ModifierFlags flags) {
    using namespace platform::ModifierFlag;
    QString text;
    if (flags & control)
        text += QStringLiteral("⌃");
    if (flags & option)
        text += QStringLiteral("⌥");
    if (flags & shift)
        text += QStringLiteral("⇧");
    if (flags & command)
        text += QStringLiteral("⌘");
    return text;
}

std::optional<QString> KeyNames::character(std::uint16_t keyCode) {
    if (!platform::Services::has<platform::KeyboardLayout>())
        return std::nullopt;
    auto typed = platform::service<platform::KeyboardLayout>().character(keyCode);
    if (!typed || typed->trimmed().isEmpty())
        return std::nullopt;
    return typed;
}

QString KeyNames::displayName(std::uint16_t keyCode) {
    return displayName(keyCode, specialKeyNames());
}

QString KeyNames::displayName(std::uint16_t keyCode, const std::map<std::uint16_t, QString>& specialNames) {
    if (auto it = specialNames.find(keyCode); it != specialNames.end())
        return it->second;
    if (auto typed = character(keyCode))
        return typed->toUpper();
    return QString("#%1").arg(keyCode);
}

} // namespace orbel
