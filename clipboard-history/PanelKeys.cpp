/*
 * Maps one key press to a command value and changes nothing itself, so acting on the result is up
 * to the caller. Keys with a fixed role are recognised by key code first; what remains is matched
 * by the character it types, and only while the command modifier is held. Anything else returns
 * the default command, which passes the key on.
 */
#include "PanelKeys.h"

#include "Platform/KeyCodes.h"

namespace orbel::ambrix {

namespace {

using Action = PanelKeyCommand::Action;

namespace Key = platform::KeyCode;

constexpr int kPageStep = 5;

PanelKeyCommand move(int delta) {
    return {.action = Action::moveSelection, .delta = delta};
}

PanelKeyCommand commandKey(const QString& characters, bool shift) {
    bool isNumber = false;
    // toInt leaves isNumber false for letters and empty text, and 0 or 12 fail the range test.
    // With Shift held, 3 gives number 3 and plainText true.
    const int number = characters.toInt(&isNumber, 10);
    if (isNumber && number >= 1 && number <= 9)
        return {.action = Action::pasteNumber, .plainText = shift, .number = number};
    if (characters == "p")
        return {.action = Action::togglePin};
    if (characters == ",")
        return {.action = Action::openSettings};
    if (characters == "w")
        return {.action = Action::close};
    return {};
}

} // namespace

PanelKeyCommand panelKeyCommand(std::uint16_t keyCode, platform::ModifierFlags modifiers,
                                const QString& unmodifiedCharacters) {
    const bool shift = modifiers & platform::ModifierFlag::shift;
    const bool command = platform::inAppModifiers(modifiers) & platform::ModifierFlag::command;
    switch (keyCode) {
    case Key::returnKey:
    case Key::keypadEnter:
        return {.action = Action::pasteSelected, .plainText = shift};
    case Key::tab:
        return {.action = Action::cycleFilter, .forward = !shift};
    case Key::upArrow:
        return move(-1);
    case Key::downArrow:
        return move(1);
    case Key::pageUp:
        return move(-kPageStep);
    case Key::pageDown:
        return move(kPageStep);
    case Key::deleteForward:
        return {.action = Action::deleteSelected};
    case Key::deleteBackward:
        // Without the command modifier this key must pass, or the search field could not erase a
        // letter.
        return command ? PanelKeyCommand{.action = Action::deleteSelected} : PanelKeyCommand{};
    case Key::escape:
        return {.action = Action::escape};
    default:
        return command ? commandKey(unmodifiedCharacters.toLower(), shift) : PanelKeyCommand{};
    }
}

} // namespace orbel::ambrix
