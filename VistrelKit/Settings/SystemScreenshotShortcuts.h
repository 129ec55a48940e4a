#pragma once

#include "Shortcut.h"

#include <QByteArray>
#include <QVariantMap>

#include <array>
#include <optional>

namespace orbel::vistrel {

// The desktop's own screenshot shortcuts (the macOS symbolic hot keys 28-31, 184, 181 and 182),
// read afresh at every use from the platform's store of them. Main thread only.
class SystemScreenshotShortcuts {
public:
    SystemScreenshotShortcuts() = delete;

    // The hot keys handled, in the order of every loop over them.
    static constexpr std::array<int, 7> kIds{28, 29, 30, 31, 184, 181, 182};

    struct Entry {
        int id = 0;
        bool enabled = false;
        // Always a key; absent when the hot key names no key.
        std::optional<Shortcut> shortcut;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // Whether any of 28, 29, 30, 31 and 184 is on.
    static bool anyEnabled();
    // The shortcuts that are on and that a take-over would give to an action.
    static ShortcutMap currentSystemShortcuts();
    // The key of hot key 181, on or off, which a take-over leaves free for the element action;
    // absent where the desktop has no such key.
    static std::optional<Shortcut> elementHotKey();
    // The first hot key that is on with this very shortcut; never one for a mouse shortcut.
    static std::optional<Entry> conflictingEntry(const Shortcut& shortcut);

    // Switches the seven hot keys off; answers the backup of what they were (a binary property
    // list of {"entries": {id: entry as it was}, "missing": [ids that had no entry]}), nullopt
    // when it cannot be encoded.
    static std::optional<QByteArray> disable();
    // Puts back, from the backup, the hot keys that are still switched off (one the user has
    // switched on since is left as it is). Without a readable backup nothing is changed: the tool
    // cannot know what it switched off. Answers whether the backup was read.
    static bool restore(const std::optional<QByteArray>& backup);

    static Entry entry(int id, const QVariantMap& hotKeys);
};

} // namespace orbel::vistrel
