#pragma once

#include "Platform/ModifierFlags.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace orbel {

namespace platform {
class PreferenceSuite;
}

// One keyboard shortcut: a macOS virtual key code with the modifier keys held.
struct KeyCombo {
    std::uint16_t keyCode = 0;
    // ModifierFlag bits; only shift, control, option and command are kept.
    std::uint64_t modifiers = 0;

    // Brace-initialising from a constant out of 0…65535 does not compile.
    constexpr KeyCombo(std::uint16_t keyCode, platform::ModifierFlags modifiers)
        : keyCode(keyCode), modifiers(modifiers & platform::ModifierFlag::shortcutMask) {}

    platform::ModifierFlags modifierFlags() const {
        return static_cast<platform::ModifierFlags>(modifiers & platform::ModifierFlag::shortcutMask);
    }
    // The combination as this desktop writes it ("Ctrl+Alt+N").
    QString displayString() const;

    // Whether the keys make a shortcut: control, option or command held (shift alone does not
    // do), or a function key, which is one on its own.
    static bool makesShortcut(std::uint16_t keyCode, platform::ModifierFlags modifiers);

    // The shortcut stored under `key`: `fallback` when nothing is stored, no shortcut when the
    // user removed it ("none") or the stored value is not a well-formed combination.
    static std::optional<KeyCombo> load(const platform::PreferenceSuite& suite, const QString& key,
                                        const std::optional<KeyCombo>& fallback);
    // Stores the shortcut at once; no shortcut is stored as "none", so that it is not mistaken
    // for a value never set.
    static void save(const std::optional<KeyCombo>& combo, platform::PreferenceSuite& suite,
                     const QString& key);

    // {"keyCode": …, "modifiers": …}; decoding keeps the modifier bits as written.
    QJsonObject toJson() const;
    static std::optional<KeyCombo> fromJson(const QJsonObject& object);

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;

private:
    struct Raw {};
    constexpr KeyCombo(Raw, std::uint16_t keyCode, std::uint64_t modifiers)
        : keyCode(keyCode), modifiers(modifiers) {}
};

} // namespace orbel

template <> struct std::hash<orbel::KeyCombo> {
    std::size_t operator()(const orbel::KeyCombo& combo) const noexcept {
        return std::hash<std::uint64_t>()((combo.modifiers << 16) ^ combo.keyCode);
    }
};
