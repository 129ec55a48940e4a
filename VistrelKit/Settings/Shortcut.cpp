/*
 * Turns shortcuts into the text shown to the user and into JSON and back, and holds the built-in
 * set. Writing and reading share the key names below and the same limit on integers, so whatever
 * is written can be read again. A whole map is encoded entry by entry through toJson and decoded
 * through fromJson, and one entry that fails stops the whole map in either direction. Failure is
 * reported as nullopt, never as a partly filled map.
 */
#include "Shortcut.h"

#include "KeyboardLayout.h"
#include "OrbelCore/KeyNames.h"
#include "Platform/ModifierFlags.h"
#include "VistrelKit/Editor/DocumentJson.h"

#include <limits>

namespace orbel::vistrel {

namespace {

// These strings are the stored format. A changed one makes maps that were saved earlier
// unreadable.
constexpr auto kInputKey = "input";
constexpr auto kModifiersKey = "modifiers";
constexpr auto kKeyCase = "key";
constexpr auto kMouseCase = "mouse";
constexpr auto kPayloadKey = "_0";
// JSON numbers are doubles: integers beyond this are not kept exactly.
constexpr qint64 kLargestExactInteger = qint64(1) << 53;
constexpr qint64 kMiddleButton = 2;

// Lets through -2^53 to 2^53, both ends included: 9007199254740992 passes, 9007199254740993 gives
// nullopt.
std::optional<QJsonValue> exactInteger(qint64 value) {
    if (value > kLargestExactInteger || value < -kLargestExactInteger)
        return std::nullopt;
    return QJsonValue(value);
}

// Wraps the number twice, so case "key" with 21 becomes {"key": {"_0": 21}}, the shape that
// payload takes apart.
QJsonObject inputObject(const char* inputCase, const QJsonValue& payload) {
    return QJsonObject{{inputCase, QJsonObject{{kPayloadKey, payload}}}};
}

// Buttons count from 0 but are shown counting from 1: button 3 reads "Botão 4 do mouse". The
// middle button, 2, has a name of its own.
QString mouseButtonName(qint64 button) {
    if (button == kMiddleButton)
        return QStringLiteral("Botão do meio");
    return QStringLiteral("Botão %1 do mouse").arg(button + 1);
}

std::optional<qint64> payload(const QJsonValue& inner) {
    if (!inner.isObject() || !inner.toObject().contains(kPayloadKey))
        return std::nullopt;
    return json::integer(inner.toObject().value(kPayloadKey));
}

} // namespace

// Bits outside shortcutMask are dropped first, so a stored bit beyond the four modifier keys does
// not show.
QString Shortcut::displayString() const {
    const auto flags = static_cast<platform::ModifierFlags>(modifiers & platform::ModifierFlag::shortcutMask);
    if (const auto* key = std::get_if<Key>(&input))
        return KeyNames::combination(flags, KeyboardLayout::displayName(key->code));
    return KeyNames::combination(flags, mouseButtonName(std::get<Mouse>(input).button));
}

// Both limits are checked before the object is built. The one on the modifiers also keeps the
// later cast to qint64 from changing the value.
std::optional<QJsonObject> Shortcut::toJson() const {
    if (modifiers > static_cast<std::uint64_t>(kLargestExactInteger))
        return std::nullopt;
    QJsonObject inputJson;
    if (const auto* key = std::get_if<Key>(&input)) {
        inputJson = inputObject(kKeyCase, QJsonValue(key->code));
    } else {
        const auto button = exactInteger(std::get<Mouse>(input).button);
        if (!button)
            return std::nullopt;
        inputJson = inputObject(kMouseCase, *button);
    }
    return QJsonObject{{kInputKey, inputJson}, {kModifiersKey, qint64(modifiers)}};
}

// Each step gives up with nullopt, so a Shortcut that comes out has passed every check.
std::optional<Shortcut> Shortcut::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (!object.contains(kInputKey) || !object.contains(kModifiersKey))
        return std::nullopt;
    const auto modifiers = json::integer(object.value(kModifiersKey));
    // Refused past what toJson can write back, or the map could never be saved again.
    if (!modifiers || *modifiers < 0 || *modifiers > kLargestExactInteger)
        return std::nullopt;
    const QJsonValue inputJson = object.value(kInputKey);
    if (!inputJson.isObject())
        return std::nullopt;
    const QJsonObject inputObject = inputJson.toObject();
    // Equal answers mean that both cases are present or neither is, and both are refused. From
    // here on isKey alone tells which case it is.
    const bool isKey = inputObject.contains(kKeyCase);
    if (isKey == inputObject.contains(kMouseCase))
        return std::nullopt;

    const auto number = payload(inputObject.value(isKey ? kKeyCase : kMouseCase));
    if (!number)
        return std::nullopt;
    Shortcut shortcut;
    shortcut.modifiers = static_cast<std::uint64_t>(*modifiers);
    // A mouse button must pass the same range check as in toJson, or a map that was read could not
    // be written back.
    if (!isKey) {
        if (!exactInteger(*number))
            return std::nullopt;
        shortcut.input = Mouse{*number};
        return shortcut;
    }
    // Checked before the cast, which would otherwise wrap: 65535 is accepted, 65536 is refused
    // instead of becoming key 0.
    if (*number < 0 || *number > std::numeric_limits<std::uint16_t>::max())
        return std::nullopt;
    shortcut.input = Key{static_cast<std::uint16_t>(*number)};
    return shortcut;
}

const ShortcutMap& Shortcut::appDefaults() {
    using namespace platform::ModifierFlag;
    constexpr std::uint64_t controlShift = control | shift;
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ShortcutMap defaults{
        {CaptureAction::area, {Key{21}, controlShift}},   {CaptureAction::screen, {Key{20}, controlShift}},
        {CaptureAction::window, {Key{23}, controlShift}}, {CaptureAction::element, {Key{22}, controlShift}},
        {CaptureAction::text, {Key{19}, controlShift}},   {CaptureAction::record, {Key{26}, controlShift}},
    };
    return defaults;
}

// An empty map is written as "{}", which differs from having nothing stored.
std::optional<QByteArray> encodeShortcuts(const ShortcutMap& shortcuts) {
    QJsonObject object;
    for (const auto& [action, shortcut] : shortcuts) {
        const auto entry = shortcut.toJson();
        if (!entry)
            return std::nullopt;
        object.insert(rawValue(action), *entry);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<ShortcutMap> decodeShortcuts(const QByteArray& bytes) {
    const auto object = json::parseObject(bytes);
    if (!object)
        return std::nullopt;
    ShortcutMap shortcuts;
    for (auto it = object->begin(); it != object->end(); ++it) {
        // Decoded before its key is looked up, so a malformed entry spoils the map even under a
        // key that names no action.
        const auto shortcut = Shortcut::fromJson(it.value());
        if (!shortcut)
            return std::nullopt;
        if (const auto action = enumFromRaw<CaptureAction>(it.key()))
            shortcuts.emplace(*action, *shortcut);
    }
    return shortcuts;
}

} // namespace orbel::vistrel
