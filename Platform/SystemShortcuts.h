#pragma once

#include <QVariantMap>

namespace orbel::platform {

// The desktop's own screenshot shortcuts, in the form of the macOS symbolic hot keys: one
// dictionary keyed by a hot key's number in decimal ("28"), each value a dictionary with
// "enabled" (a Boolean) and "value" ({"parameters": [character, key code, modifier bits],
// "type": "standard"}). A backend may keep further keys of its own in an entry; an entry written
// back unchanged restores exactly what was read.
class SystemShortcuts {
public:
    virtual ~SystemShortcuts() = default;

    // The hot keys as the desktop has them now; empty when it has none stored.
    virtual QVariantMap read() = 0;
    // Replaces them all; a number missing from the dictionary goes back to the desktop's default.
    // The desktop follows the change by itself.
    virtual void write(const QVariantMap& hotKeys) = 0;
};

} // namespace orbel::platform
