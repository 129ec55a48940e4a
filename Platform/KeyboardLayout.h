#pragma once

#include "Handle.h"
#include "KeyEvent.h"
#include "ModifierFlags.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;

namespace orbel::platform {

// The user's keyboard layout, seen through macOS virtual key codes.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // What the key types on the current layout with no modifier held, as the layout gives it
    // (a dead key gives its mark); nullopt when the key types nothing or the layout is unknown.
    virtual std::optional<QString> character(std::uint16_t keyCode) const = 0;

    // The key of one of our own windows' key events; nullopt for a key with no macOS code.
    virtual std::optional<KeyEvent> keyEvent(const QKeyEvent& event) const = 0;

    // The modifier keys held at this moment, wherever the keyboard focus is.
    virtual ModifierFlags heldModifiers() const = 0;

    // Calls `onChange` on the main thread after the user switches or edits the layout.
    virtual Handle observeLayoutChanges(std::function<void()> onChange) = 0;
};

} // namespace orbel::platform
