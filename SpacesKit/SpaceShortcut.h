#pragma once

#include "Platform/ModifierFlags.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <vector>

namespace orbel::spaces {

// One of the desktop's two shortcuts that move one Space to the left or right, as its symbolic
// hot keys keep them ("79" left, "81" right).
struct SpaceShortcut {
    std::int64_t keyCode = 0;
    // Only the shift, control, option and command bits: exactly the modifiers to hold.
    platform::ModifierFlags flags = 0;
    bool enabled = true;
    struct Key {
        std::int64_t keyCode = 0;
        platform::ModifierFlags flags = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    // Further keys the desktop moves the same way with (GNOME has three a side).
    std::vector<Key> alternatives;

    // The shortcut's own key first, then the alternatives.
    std::vector<Key> keys() const;

    // The shortcut as this desktop writes it ("Ctrl+←").
    QString display() const;
    // Every key of it, its own first ("Super+Page Up, Super+Alt+← ou Ctrl+Alt+←").
    QString displayAll() const;

    struct Pair;
    // Both shortcuts from the desktop's symbolic hot keys, each falling back on its own to
    // control with the arrow, switched on.
    static Pair system();
    static Pair fromHotKeys(const QVariantMap& hotKeys);

    friend bool operator==(const SpaceShortcut&, const SpaceShortcut&) = default;
};

struct SpaceShortcut::Pair {
    SpaceShortcut left;
    SpaceShortcut right;
    friend bool operator==(const Pair&, const Pair&) = default;
};

} // namespace orbel::spaces
