/*
 * Turns the desktop's hot-key map into the left and right shortcuts, and shortcuts into readable
 * text. read takes the main key from readEntry and adds the alternatives; keys then joins them
 * into one list, which displayAll writes out. Malformed data does not fail: a bad main key falls
 * back on the default and a bad alternative is skipped.
 */
#include "SpaceShortcut.h"

#include "OrbelCore/KeyNames.h"
#include "Platform/Services.h"
#include "Platform/SystemShortcuts.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace orbel::spaces {

namespace {

constexpr std::int64_t kLeftArrow = 123;
constexpr std::int64_t kRightArrow = 124;

// Looks at the stored type and not at whether it converts, so a text such as "12" is no number.
// Booleans count, as enabled may be stored either way.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// An alternative is a list of exactly two numbers, key code then modifiers. Bits outside the mask
// are dropped, because keys are later compared for equality.
std::vector<SpaceShortcut::Key> alternatives(const QVariantMap& entry) {
    std::vector<SpaceShortcut::Key> keys;
    for (const QVariant& each : entry.value("alternatives").toList()) {
        if (each.typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList pair = each.toList();
        if (pair.size() == 2 && isNumber(pair[0]) && isNumber(pair[1]))
            keys.push_back({pair[0].toLongLong(),
                            static_cast<platform::ModifierFlags>(pair[1].toLongLong() &
                                                                 platform::ModifierFlag::shortcutMask)});
    }
    return keys;
}

SpaceShortcut readEntry(const QVariantMap& hotKeys, const QString& key, std::int64_t defaultKey);

SpaceShortcut read(const QVariantMap& hotKeys, const QString& key, std::int64_t defaultKey) {
    // The alternatives are read apart from the main key, so they survive even when that one falls
    // back on its default.
    SpaceShortcut shortcut = readEntry(hotKeys, key, defaultKey);
    const QVariant entry = hotKeys.value(key);
    if (entry.typeId() == QMetaType::QVariantMap)
        shortcut.alternatives = alternatives(entry.toMap());
    return shortcut;
}

SpaceShortcut readEntry(const QVariantMap& hotKeys, const QString& key, std::int64_t defaultKey) {
    const SpaceShortcut fallback{defaultKey, platform::ModifierFlag::control, true, {}};
    const QVariant entry = hotKeys.value(key);
    if (entry.typeId() != QMetaType::QVariantMap)
        return fallback;
    const QVariantMap map = entry.toMap();
    const QVariant enabledValue = map.value("enabled");
    // A missing or non-numeric value means switched on. The result is kept in the fallbacks below,
    // so a switched-off shortcut stays off even if its key is unreadable.
    const bool enabled = isNumber(enabledValue) ? enabledValue.toBool() : true;
    const QVariant value = map.value("value");
    if (value.typeId() != QMetaType::QVariantMap)
        return {fallback.keyCode, fallback.flags, enabled, {}};
    const QVariant parameters = value.toMap().value("parameters");
    if (parameters.typeId() != QMetaType::QVariantList)
        return {fallback.keyCode, fallback.flags, enabled, {}};
    const QVariantList list = parameters.toList();
    // One non-number anywhere rejects the whole list, though just the second and third values are
    // used: the key code and the modifiers.
    if (list.size() < 3 || !std::all_of(list.begin(), list.end(), isNumber))
        return {fallback.keyCode, fallback.flags, enabled, {}};
    return {list[1].toLongLong(),
            static_cast<platform::ModifierFlags>(list[2].toLongLong() & platform::ModifierFlag::shortcutMask),
            enabled,
            {}};
}

} // namespace

// An alternative equal to an earlier key is left out. The result holds at least the main key,
// which displayAll relies on when it takes the last name.
std::vector<SpaceShortcut::Key> SpaceShortcut::keys() const {
    std::vector<Key> all{{keyCode, flags}};
    for (const Key& each : alternatives) {
        if (std::ranges::find(all, each) == all.end())
            all.push_back(each);
    }
    return all;
}

namespace {

QString keyText(const SpaceShortcut::Key& shortcut) {
    const std::int64_t keyCode = shortcut.keyCode;
    QString key;
    switch (keyCode) {
    case 123:
        key = QStringLiteral("←");
        break;
    case 124:
        key = QStringLiteral("→");
        break;
    case 125:
        key = QStringLiteral("↓");
        break;
    case 126:
        key = QStringLiteral("↑");
        break;
    default:
        // A code beyond 16 bits would wrap in the cast: 65659 would be shown as key 123, the left
        // arrow. Such codes are written as numbers instead.
        key = keyCode >= 0 && keyCode <= 0xFFFF ? KeyNames::displayName(std::uint16_t(keyCode))
                                                : QString("tecla %1").arg(keyCode);
        if (key.isEmpty())
            key = QString("tecla %1").arg(keyCode);
        break;
    }
    return KeyNames::combination(shortcut.flags, key);
}

} // namespace

QString SpaceShortcut::display() const {
    return keyText({keyCode, flags});
}

QString SpaceShortcut::displayAll() const {
    QStringList names;
    for (const Key& key : keys())
        names << keyText(key);
    // The last name is set apart for the closing "ou": A, B and C become "A, B ou C", and a single
    // name stands alone.
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(", ") + " ou " + last;
}

SpaceShortcut::Pair SpaceShortcut::fromHotKeys(const QVariantMap& hotKeys) {
    return {read(hotKeys, "79", kLeftArrow), read(hotKeys, "81", kRightArrow)};
}

SpaceShortcut::Pair SpaceShortcut::system() {
    return fromHotKeys(platform::service<platform::SystemShortcuts>().read());
}

} // namespace orbel::spaces
