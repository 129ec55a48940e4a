#pragma once

#include "CaptureAction.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace orbel::vistrel {

struct Shortcut;
// One shortcut per action at most; iterates in action order.
using ShortcutMap = std::map<CaptureAction, Shortcut>;

// A global shortcut of the screenshot tool: a key or an extra mouse button, with modifier keys.
struct Shortcut {
    // A macOS virtual key code.
    struct Key {
        std::uint16_t code;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // 0 left, 1 right, 2 middle, 3 and up the extra buttons.
    struct Mouse {
        qint64 button;
        friend bool operator==(const Mouse&, const Mouse&) = default;
    };
    using Input = std::variant<Key, Mouse>;

    Input input;
    // platform::ModifierFlag bits. Decoded shortcuts keep every stored bit; only shift, control,
    // option and command count when the shortcut is shown or matched.
    std::uint64_t modifiers = 0;

    friend bool operator==(const Shortcut&, const Shortcut&) = default;

    // "Ctrl+Shift+4", "Botão do meio", "Alt+Botão 4 do mouse".
    QString displayString() const;

    // {"input": {"key": {"_0": 21}}, "modifiers": 393216}; nullopt when a number cannot be
    // written exactly.
    std::optional<QJsonObject> toJson() const;
    // Strict: both outer keys, exactly one of "key" and "mouse", "_0", a key code that fits 16
    // bits and modifiers that are not negative; other keys are ignored.
    static std::optional<Shortcut> fromJson(const QJsonValue& value);

    // The built-in shortcuts: ⌃⇧2 to ⌃⇧7 for every action but showing or hiding the varal.
    static const ShortcutMap& appDefaults();
};

// The map as stored: one JSON object keyed by the actions' raw values.
std::optional<QByteArray> encodeShortcuts(const ShortcutMap& shortcuts);
// Any entry that fails to decode makes the whole map unreadable (nullopt); entries under a key
// that names no action are dropped.
std::optional<ShortcutMap> decodeShortcuts(const QByteArray& bytes);

} // namespace orbel::vistrel
