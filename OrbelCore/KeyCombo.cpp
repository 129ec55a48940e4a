/*
 * Converts a key combination to and from its two stored forms, a dictionary in the preferences and
 * a JSON object, and gives its display text. Both forms use the same two keys and read numbers
 * through storedInteger, so each must be whole and the key code must fit 16 bits. They differ in
 * the modifiers: load masks them to the shortcut bits, while fromJson keeps them as written.
 */
#include "KeyCombo.h"

#include "KeyNames.h"
#include "Platform/Preferences.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace orbel {

namespace {

constexpr auto kKeyCode = "keyCode";
constexpr auto kModifiers = "modifiers";
constexpr auto kNone = "none";

// An integer as stored in a property list: an integer, or a real with no fraction.
std::optional<qint64> storedInteger(const QVariant& value) {
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double real = value.toDouble();
        // Below 9.0e15 a double holds each whole number exactly (that ends at 2^53, about
        // 9.007e15), so the cast loses nothing: 3.0 gives 3, 3.5 gives nullopt.
        if (std::isfinite(real) && std::trunc(real) == real && std::abs(real) < 9.0e15)
            return static_cast<qint64>(real);
    }
    return std::nullopt;
}

std::optional<qint64> jsonInteger(const QJsonValue& value) {
    // A missing key yields an undefined value, which is not a double either, so absence and a
    // wrong type both end here.
    if (!value.isDouble())
        return std::nullopt;
    return storedInteger(QVariant(value.toDouble()));
}

} // namespace

QString KeyCombo::displayString() const {
    return KeyNames::combination(modifierFlags(), KeyNames::displayName(keyCode));
}

bool KeyCombo::makesShortcut(std::uint16_t keyCode, platform::ModifierFlags modifiers) {
    constexpr platform::ModifierFlags chordModifiers =
        platform::ModifierFlag::control | platform::ModifierFlag::option | platform::ModifierFlag::command;
    return (modifiers & chordModifiers) != 0 || KeyNames::functionKeyCodes().contains(keyCode);
}

std::optional<KeyCombo> KeyCombo::load(const platform::PreferenceSuite& suite, const QString& key,
                                       const std::optional<KeyCombo>& fallback) {
    const QVariant stored = suite.object(key);
    if (!stored.isValid())
        return fallback;
    // The "none" written by save ends here, being a string and not a dictionary.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // Only a dictionary of integers holding both values is a combination.
    const QVariantMap dictionary = stored.toMap();
    // One value that is not a whole number rejects the dictionary, even under an unrelated key.
    // The dereferences below rely on this loop and on the contains test after it.
    for (const QVariant& value : dictionary) {
        if (!storedInteger(value))
            return std::nullopt;
    }
    if (!dictionary.contains(kKeyCode) || !dictionary.contains(kModifiers))
        return std::nullopt;
    const qint64 code = *storedInteger(dictionary.value(kKeyCode));
    const qint64 modifiers = *storedInteger(dictionary.value(kModifiers));
    // Out-of-range values were never written by us; narrowing them would name another key.
    if (code < 0 || code > std::numeric_limits<std::uint16_t>::max() || modifiers < 0)
        return std::nullopt;
    return KeyCombo(static_cast<std::uint16_t>(code),
                    static_cast<platform::ModifierFlags>(modifiers & platform::ModifierFlag::shortcutMask));
}

void KeyCombo::save(const std::optional<KeyCombo>& combo, platform::PreferenceSuite& suite,
                    const QString& key) {
    if (!combo) {
        suite.set(key, QString(kNone));
        return;
    }
    // Stored as qint64 because storedInteger accepts just LongLong and Double; a variant of a
    // narrower integer type would be refused.
    suite.set(key,
              QVariantMap{{kKeyCode, QVariant::fromValue<qint64>(combo->keyCode)},
                          {kModifiers, QVariant::fromValue<qint64>(static_cast<qint64>(combo->modifiers))}});
}

QJsonObject KeyCombo::toJson() const {
    return QJsonObject{{kKeyCode, qint64(keyCode)}, {kModifiers, static_cast<qint64>(modifiers)}};
}

std::optional<KeyCombo> KeyCombo::fromJson(const QJsonObject& object) {
    const auto code = jsonInteger(object.value(kKeyCode));
    const auto modifiers = jsonInteger(object.value(kModifiers));
    if (!code || !modifiers || *code < 0 || *code > std::numeric_limits<std::uint16_t>::max() ||
        *modifiers < 0)
        return std::nullopt;
    // Raw skips the mask, so extra bits survive a round trip; they also count in operator==.
    return KeyCombo(Raw{}, static_cast<std::uint16_t>(*code), static_cast<std::uint64_t>(*modifiers));
}

} // namespace orbel
