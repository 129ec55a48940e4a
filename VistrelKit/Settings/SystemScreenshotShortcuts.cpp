/*
 * Reads the desktop's own screenshot hot keys, switches them off for a take-over and puts them
 * back later. The settings are one map keyed by id as text, and whatever is absent or malformed
 * there is filled in with built-in values. Switching off returns a backup that holds the old
 * entries and the ids that had none, and restoring works from that backup. Both read the whole
 * map, change the screenshot entries and write the whole map back, so other hot keys are carried
 * along.
 */
#include "SystemScreenshotShortcuts.h"

#include "Platform/ModifierFlags.h"
#include "Platform/PropertyList.h"
#include "Platform/Services.h"
#include "Platform/SystemShortcuts.h"

#include <QVariantList>

namespace orbel::vistrel {

namespace {

// A key code that stands for no key, so entry() gives such a hot key no shortcut.
constexpr int kNoKey = 65535;

// The hot keys given to an action by a take-over, in order.
constexpr std::array<std::pair<int, CaptureAction>, 4> kTakeoverMap{{
    {28, CaptureAction::screen},
    {30, CaptureAction::area},
    {184, CaptureAction::window},
    {181, CaptureAction::element},
}};

// The parameters used when none are stored. entry() reads the second as the key code and the third
// as the modifiers: id 28 is key 20 with shift and command. Ids without a case of their own share
// the last list.
QVariantList factoryParameters(int id) {
    using namespace platform::ModifierFlag;
    constexpr qint64 shiftCommand = shift | command;
    constexpr qint64 shiftControlCommand = shift | control | command;
    switch (id) {
    case 28:
        return {51, 20, shiftCommand};
    case 29:
        return {51, 20, shiftControlCommand};
    case 30:
        return {52, 21, shiftCommand};
    case 31:
        return {52, 21, shiftControlCommand};
    case 184:
        return {53, 23, shiftCommand};
    case 181:
        return {54, 22, shiftCommand};
    default:
        return {54, 22, shiftControlCommand};
    }
}

// A flag may be stored as a boolean or as a number, so both are accepted. Text is not, even if it
// holds digits.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isMap(const QVariant& value) {
    return value.typeId() == QMetaType::QVariantMap;
}

// One element that is not a number rejects the whole list, so callers can convert the elements
// without checking them.
std::optional<QVariantList> numbers(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList list = value.toList();
    for (const QVariant& each : list) {
        if (!isNumber(each))
            return std::nullopt;
    }
    return list;
}

QVariantMap readHotKeys() {
    return platform::service<platform::SystemShortcuts>().read();
}

// Still as the tool left it: an entry whose "enabled" is off.
bool isSwitchedOff(const QVariantMap& hotKeys, const QString& id) {
    const QVariant entry = hotKeys.value(id);
    if (!isMap(entry))
        return false;
    // A missing "enabled" is an invalid variant, which isNumber refuses, so such an entry does not
    // count as switched off.
    const QVariant enabled = entry.toMap().value("enabled");
    return isNumber(enabled) && !enabled.toBool();
}

std::vector<SystemScreenshotShortcuts::Entry> allEntries() {
    const QVariantMap hotKeys = readHotKeys();
    std::vector<SystemScreenshotShortcuts::Entry> entries;
    for (int id : SystemScreenshotShortcuts::kIds)
        entries.push_back(SystemScreenshotShortcuts::entry(id, hotKeys));
    return entries;
}

} // namespace

// Starts from the built-in state, in which all but 181 and 182 are on, and lets each readable
// stored field replace its part. An entry with a valid "enabled" but broken parameters keeps the
// built-in keys.
SystemScreenshotShortcuts::Entry SystemScreenshotShortcuts::entry(int id, const QVariantMap& hotKeys) {
    Entry result{id, id != 181 && id != 182, std::nullopt};
    const QVariant stored = hotKeys.value(QString::number(id));
    QVariantList parameters = factoryParameters(id);
    if (isMap(stored)) {
        const QVariantMap map = stored.toMap();
        if (isNumber(map.value("enabled")))
            result.enabled = map.value("enabled").toBool();
        const QVariant value = map.value("value");
        if (isMap(value)) {
            if (const auto own = numbers(value.toMap().value("parameters")))
                parameters = *own;
        }
    }
    // Shorter lists leave the shortcut empty, as the third element is read below.
    if (parameters.size() > 2) {
        const qint64 keyCode = parameters[1].toLongLong();
        // The range is checked before the cast to 16 bits, so a negative or too large code is not
        // wrapped into another key.
        if (keyCode >= 0 && keyCode < kNoKey) {
            const auto modifiers =
                std::uint64_t(parameters[2].toLongLong()) & platform::ModifierFlag::shortcutMask;
            result.shortcut = Shortcut{Shortcut::Key{std::uint16_t(keyCode)}, modifiers};
        }
    }
    return result;
}

// Ids 181 and 182 are not asked about, so having just those on answers false.
bool SystemScreenshotShortcuts::anyEnabled() {
    const QVariantMap hotKeys = readHotKeys();
    for (int id : {28, 29, 30, 31, 184}) {
        if (entry(id, hotKeys).enabled)
            return true;
    }
    return false;
}

ShortcutMap SystemScreenshotShortcuts::currentSystemShortcuts() {
    const QVariantMap hotKeys = readHotKeys();
    ShortcutMap result;
    for (const auto& [id, action] : kTakeoverMap) {
        const Entry each = entry(id, hotKeys);
        // A hot key that is off or has no key gives its action no entry, so the result may be
        // smaller than kTakeoverMap or empty.
        if (each.enabled && each.shortcut)
            result.insert_or_assign(action, *each.shortcut);
    }
    return result;
}

// Answers the combination whether or not the hot key is switched on.
std::optional<Shortcut> SystemScreenshotShortcuts::elementHotKey() {
    return entry(181, readHotKeys()).shortcut;
}

std::optional<SystemScreenshotShortcuts::Entry>
SystemScreenshotShortcuts::conflictingEntry(const Shortcut& shortcut) {
    // The desktop's entries are keys, so a mouse shortcut is answered without reading the
    // settings.
    if (!std::holds_alternative<Shortcut::Key>(shortcut.input))
        return std::nullopt;
    for (const Entry& each : allEntries()) {
        if (each.enabled && each.shortcut == shortcut)
            return each;
    }
    return std::nullopt;
}

// The backup describes the state at this call. A second call would record the entries as already
// off, so the first backup is the one to keep.
std::optional<QByteArray> SystemScreenshotShortcuts::disable() {
    QVariantMap hotKeys = readHotKeys();
    QVariantMap entries;
    QVariantList missing;
    for (int id : kIds) {
        const QString key = QString::number(id);
        QVariantMap changed;
        if (isMap(hotKeys.value(key))) {
            changed = hotKeys.value(key).toMap();
            // Saved before "enabled" is changed below, so the backup holds the entry as it was
            // found.
            entries.insert(key, changed);
        } else {
            // There is no old entry to save, so the id is noted and a complete one is written. If
            // 184 is absent, restore later removes "184" again.
            missing.append(qint64(id));
            changed = {{"value", QVariantMap{{"parameters", factoryParameters(id)}, {"type", "standard"}}}};
        }
        changed.insert("enabled", false);
        hotKeys.insert(key, changed);
    }
    platform::service<platform::SystemShortcuts>().write(hotKeys);
    const QVariantMap backup{{"entries", entries}, {"missing", missing}};
    return platform::PropertyList::encode(backup, platform::PropertyList::Format::binary);
}

// Changes only entries that are still off, so a hot key switched on again in the meantime keeps
// its present settings. Without a readable backup nothing is written.
bool SystemScreenshotShortcuts::restore(const std::optional<QByteArray>& backup) {
    const auto root = backup ? platform::PropertyList::decodeDictionary(*backup) : std::nullopt;
    if (!root)
        return false;
    QVariantMap hotKeys = readHotKeys();
    const QVariant entries = root->value("entries");
    if (isMap(entries)) {
        const QVariantMap map = entries.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (isSwitchedOff(hotKeys, it.key()))
                hotKeys.insert(it.key(), it.value());
        }
    }
    const QVariant missing = root->value("missing");
    const auto ids = numbers(missing);
    // A list with anything but numbers in it is skipped as a whole; the entries handled above are
    // still put back.
    if (ids) {
        for (const QVariant& id : *ids) {
            const QString key = QString::number(id.toLongLong());
            if (isSwitchedOff(hotKeys, key))
                hotKeys.remove(key);
        }
    }
    platform::service<platform::SystemShortcuts>().write(hotKeys);
    // True means that the backup could be read, even if no entry needed a change.
    return true;
}

} // namespace orbel::vistrel
