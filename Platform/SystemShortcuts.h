#pragma once

#include "Handle.h"
#include "ModifierFlags.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <vector>

namespace orbel::platform {

// The desktop's own screenshot shortcuts, in the form of the macOS symbolic hot keys: one
// dictionary keyed by a hot key's number in decimal ("28"), each value a dictionary with
// "enabled" (a Boolean) and "value" ({"parameters": [character, key code, modifier bits],
// "type": "standard"}). A backend may keep further keys of its own in an entry; an entry written
// back unchanged restores exactly what was read. The entries "79" and "81" are the desktop's
// keys that move one desktop to the left and to the right; such an entry may carry
// "alternatives", a list of [key code, modifier bits] of further keys that do the same.
class SystemShortcuts {
public:
    // The desktop whose keys these are, and how it moves to the neighbouring desktop.
    struct DesktopSwitching {
        // Its name as users know it ("GNOME", "Openbox"); empty when unknown.
        QString desktop;
        // Whether its own switch slides, and so is worth taking over; false where it already
        // switches at once, and its keys are left with it.
        bool animates = true;
        // Whether its keys can be switched off there for ours to take their place; false where
        // the window manager keeps them to itself (KWin), and they cannot be served.
        bool keysCanBeTaken = true;
        friend bool operator==(const DesktopSwitching&, const DesktopSwitching&) = default;
    };

    // What the desktop itself binds to screenshots, for the settings to describe.
    struct Desktop {
        // Whether read() and write() reach hot keys the desktop really has; false where the
        // dictionary is only the program's own record and a take-over changes nothing.
        bool hasHotKeys = true;
        // The desktop's own name ("openbox"); empty when not known.
        QString name;
        // Screenshot keys the desktop binds in a way of its own, which no take-over changes:
        // the combination as users read it ("Print") and the command it runs.
        struct Binding {
            QString keys;
            QString command;
            friend bool operator==(const Binding&, const Binding&) = default;
        };
        std::vector<Binding> bindings;
        // The file that holds those bindings.
        QString file;
        friend bool operator==(const Desktop&, const Desktop&) = default;
    };

    virtual ~SystemShortcuts() = default;

    // The hot keys as the desktop has them now; empty when it has none stored.
    virtual QVariantMap read() = 0;
    // Replaces them all; a number missing from the dictionary goes back to the desktop's default.
    // The desktop follows the change by itself.
    virtual void write(const QVariantMap& hotKeys) = 0;
    virtual DesktopSwitching desktopSwitching() = 0;
    // Calls `changed` on the main thread whenever what read() and desktopSwitching() answer may
    // have changed, while the handle is held; one observer at a time. An inactive handle where
    // such changes cannot be told: they are then only seen by asking again.
    virtual Handle observeChanges(std::function<void()> changed) = 0;
    // Whether the window manager's own settings bind the key (a macOS key code with modifier
    // bits), as far as they can be read here: whoever holds a key it does not bind is another
    // program.
    virtual bool windowManagerBinds(std::uint16_t keyCode, ModifierFlags modifiers) = 0;
    // Answers once, on the main thread, what the running desktop binds (reading its files off the
    // main thread).
    virtual void describeDesktop(std::function<void(Desktop)> done) = 0;
};

} // namespace orbel::platform
