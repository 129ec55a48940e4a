#pragma once

#include "Platform/ModifierFlags.h"

#include <QString>

#include <cstdint>

namespace orbel::ambrix {

// What a key pressed in the history panel asks for.
struct PanelKeyCommand {
    enum class Action {
        // Not the panel's: the key goes on to the search field.
        pass,
        pasteSelected,
        // Paste the entry at `number` − 1 in the list.
        pasteNumber,
        cycleFilter,
        moveSelection,
        deleteSelected,
        // Clear the query, or close when it is empty.
        escape,
        togglePin,
        openSettings,
        close,
    };
    Action action = Action::pass;
    // Paste as plain text (Shift held), or cycle forward (Shift not held).
    bool plainText = false;
    bool forward = true;
    int delta = 0;
    int number = 0;
    bool operator==(const PanelKeyCommand&) const = default;
};

// The panel's key table: the key code, the modifiers held, and what the key types with no
// modifier held (lower-cased by the table).
PanelKeyCommand panelKeyCommand(std::uint16_t keyCode, platform::ModifierFlags modifiers,
                                const QString& unmodifiedCharacters);

} // namespace orbel::ambrix
