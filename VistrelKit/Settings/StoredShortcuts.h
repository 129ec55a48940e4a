#pragma once

#include "Shortcut.h"

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::vistrel {

// Set once the record action's built-in shortcut has been offered to a stored map.
inline constexpr char kRecordShortcutAddedKey[] = "recordShortcutAdded";

// The shortcut map as the suite holds it under `key`, read once at start. Missing or unreadable data gives
// the built-in map, which is not written. A stored map that lacks the record action gains its
// built-in shortcut once, unless another action already uses that shortcut, and is then written
// back. Afterwards the record shortcut is never offered again, so a user's removal of it stays.
ShortcutMap loadShortcuts(platform::PreferenceSuite& suite, const QString& key);

} // namespace orbel::vistrel
