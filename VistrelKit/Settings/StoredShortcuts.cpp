/*
 * Reads the stored shortcut map, falls back to the built-in one, and adds the record shortcut to
 * an older map at most once.
 */
#include "StoredShortcuts.h"

#include "Platform/Preferences.h"

#include <algorithm>

namespace orbel::vistrel {

namespace {

ShortcutMap withRecordShortcutOffered(ShortcutMap shortcuts, platform::PreferenceSuite& suite,
                                      const QString& key) {
    const auto& builtIn = Shortcut::appDefaults().at(CaptureAction::record);
    // Compares key and modifiers together, so another action using the same key with different
    // modifiers does not block the offer.
    const bool taken =
        std::ranges::any_of(shortcuts, [&](const auto& entry) { return entry.second == builtIn; });
    if (shortcuts.contains(CaptureAction::record) || suite.boolValue(kRecordShortcutAddedKey) || taken)
        return shortcuts;
    shortcuts.emplace(CaptureAction::record, builtIn);
    if (const auto bytes = encodeShortcuts(shortcuts))
        suite.set(key, *bytes);
    return shortcuts;
}

} // namespace

ShortcutMap loadShortcuts(platform::PreferenceSuite& suite, const QString& key) {
    const auto bytes = suite.data(key);
    const auto decoded = bytes ? decodeShortcuts(*bytes) : std::nullopt;
    const ShortcutMap shortcuts =
        decoded ? withRecordShortcutOffered(*decoded, suite, key) : Shortcut::appDefaults();
    // Set on every load, and after the offer, which reads it. The built-in map needs no offer, as
    // it already holds the record action.
    suite.set(kRecordShortcutAddedKey, true);
    return shortcuts;
}

} // namespace orbel::vistrel
