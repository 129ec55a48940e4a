#pragma once

#include "Platform/ModifierFlags.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>

namespace orbel::spaces {

// One of the desktop's two shortcuts that move one Space to the left or right, as its symbolic
// hot keys keep them ("79" left, "81" right).
struct SpaceShortcut {
    std::int64_t keyCode = 0;
    // Only the shift, control, option and command bits: exactly the modifiers to hold.
    platform::ModifierFlags flags = 0;
    bool enabled = true;

    // The shortcut as this desktop writes it ("Ctrl+←").
    QString display() const;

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
