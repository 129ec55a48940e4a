#pragma once

#include "Platform/KeyEvent.h"

#include <QString>

#include <optional>

namespace orbel::presentation {

// What the key-cast shows for one key going down, and whether it is plain typing (characters
// merged into one entry) rather than a shortcut or a named key.
struct ShownKey {
    QString text;
    bool typing = false;
    friend bool operator==(const ShownKey&, const ShownKey&) = default;
};

namespace KeyText {

// A key with Ctrl, Alt or Super reads as this desktop writes a combination ("Super+Shift+4");
// a named key (Return, Tab, the arrows, F1 to F20) likewise, with Shift if held; anything else
// is typing: its characters as the layout typed them (Shift+a is "A"), a space as "␣". A key that
// shows nothing (a modifier alone, a dead key) gives nullopt.
std::optional<ShownKey> describe(const platform::KeyEvent& key);

} // namespace KeyText

} // namespace orbel::presentation
