/*
 * Checks the mapping from a key press to a panel command with one table of cases. panelKeyCommand
 * gets the key code, the modifiers and the typed characters, and its whole result is compared, so
 * a field that was set by mistake fails as well.
 */
#include "clipboard-history/PanelKeys.h"

#include <gtest/gtest.h>

namespace orbel::ambrix {
namespace {

using Action = PanelKeyCommand::Action;
namespace Flag = platform::ModifierFlag;
// The panel's commands answer Ctrl, as every program of this desktop does; Super is not one.
constexpr auto ctrl = Flag::control;
constexpr auto super = Flag::command;

TEST(PanelKeysTest, KeyTable) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        platform::ModifierFlags modifiers;
        QString characters;
        // Fields a row leaves out keep their defaults, so {} is the result for a key the panel
        // does not take.
        PanelKeyCommand expected;
    };
    // Shift turns a paste into plain text and Tab backwards, while Ctrl does not stop keypad
    // Enter, Down or Escape. Code 51 deletes only with Ctrl, since alone it edits the search
    // field, but 117 needs no modifier. Code 35 pins with Ctrl, in either case of the letter, and
    // gives nothing alone or with Super.
    const std::vector<Case> cases{
        {"Return", 36, 0, "\r", {.action = Action::pasteSelected}},
        {"Shift-Return", 36, Flag::shift, "\r", {.action = Action::pasteSelected, .plainText = true}},
        {"keypad Enter", 76, ctrl, "\x03", {.action = Action::pasteSelected}},
        {"Tab", 48, 0, "\t", {.action = Action::cycleFilter}},
        {"Shift-Tab", 48, Flag::shift, "\t", {.action = Action::cycleFilter, .forward = false}},
        {"Up", 126, 0, "", {.action = Action::moveSelection, .delta = -1}},
        {"Down", 125, ctrl, "", {.action = Action::moveSelection, .delta = 1}},
        {"Page Up", 116, 0, "", {.action = Action::moveSelection, .delta = -5}},
        {"Page Down", 121, 0, "", {.action = Action::moveSelection, .delta = 5}},
        {"Forward Delete", 117, 0, "", {.action = Action::deleteSelected}},
        {"Ctrl-Delete", 51, ctrl, "\b", {.action = Action::deleteSelected}},
        {"Delete goes to the field", 51, 0, "\b", {}},
        {"Escape", 53, 0, "\x1b", {.action = Action::escape}},
        {"Ctrl-Escape", 53, ctrl, "\x1b", {.action = Action::escape}},
        {"Ctrl-1", 18, ctrl, "1", {.action = Action::pasteNumber, .number = 1}},
        {"Ctrl-Shift-9",
         25,
         ctrl | Flag::shift,
         "9",
         {.action = Action::pasteNumber, .plainText = true, .number = 9}},
        {"Ctrl-0", 29, ctrl, "0", {}},
        {"Ctrl-P", 35, ctrl, "p", {.action = Action::togglePin}},
        {"Ctrl-P upper case", 35, ctrl | Flag::capsLock, "P", {.action = Action::togglePin}},
        {"Ctrl-comma", 43, ctrl, ",", {.action = Action::openSettings}},
        {"Ctrl-W", 13, ctrl, "w", {.action = Action::close}},
        {"Ctrl-A", 0, ctrl, "a", {}},
        {"letter typed", 35, 0, "p", {}},
        {"digit typed", 18, 0, "1", {}},
        {"Super-P is not a panel command", 35, super, "p", {}},
        {"code below the table", 3, ctrl, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelKeyCommand(c.keyCode, c.modifiers, c.characters), c.expected) << c.name;
}

} // namespace
} // namespace orbel::ambrix
