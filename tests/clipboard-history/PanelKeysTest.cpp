#include "clipboard-history/PanelKeys.h"

#include <gtest/gtest.h>

namespace orbel::ambrix {
namespace {

using Action = PanelKeyCommand::Action;
namespace Flag = platform::ModifierFlag;

TEST(PanelKeysTest, KeyTable) {
    struct Case {
        const char* name;
        std::uint16_t keyCode;
        platform::ModifierFlags modifiers;
        QString characters;
        PanelKeyCommand expected;
    };
    const std::vector<Case> cases{
        {"Return", 36, 0, "\r", {.action = Action::pasteSelected}},
        {"Shift-Return", 36, Flag::shift, "\r", {.action = Action::pasteSelected, .plainText = true}},
        {"keypad Enter", 76, Flag::command, "\x03", {.action = Action::pasteSelected}},
        {"Tab", 48, 0, "\t", {.action = Action::cycleFilter}},
        {"Shift-Tab", 48, Flag::shift, "\t", {.action = Action::cycleFilter, .forward = false}},
        {"Up", 126, 0, "", {.action = Action::moveSelection, .delta = -1}},
        {"Down", 125, Flag::command, "", {.action = Action::moveSelection, .delta = 1}},
        {"Page Up", 116, 0, "", {.action = Action::moveSelection, .delta = -5}},
        {"Page Down", 121, 0, "", {.action = Action::moveSelection, .delta = 5}},
        {"Forward Delete", 117, 0, "", {.action = Action::deleteSelected}},
        {"Command-Delete", 51, Flag::command, "\b", {.action = Action::deleteSelected}},
        {"Delete goes to the field", 51, 0, "\b", {}},
        {"Escape", 53, 0, "\x1b", {.action = Action::escape}},
        {"Command-Escape", 53, Flag::command, "\x1b", {.action = Action::escape}},
        {"Command-1", 18, Flag::command, "1", {.action = Action::pasteNumber, .number = 1}},
        {"Shift-Command-9",
         25,
         Flag::command | Flag::shift,
         "9",
         {.action = Action::pasteNumber, .plainText = true, .number = 9}},
        {"Command-0", 29, Flag::command, "0", {}},
        {"Command-P", 35, Flag::command, "p", {.action = Action::togglePin}},
        {"Command-P upper case", 35, Flag::command | Flag::capsLock, "P", {.action = Action::togglePin}},
        {"Command-comma", 43, Flag::command, ",", {.action = Action::openSettings}},
        {"Command-W", 13, Flag::command, "w", {.action = Action::close}},
        {"Command-A", 0, Flag::command, "a", {}},
        {"letter typed", 35, 0, "p", {}},
        {"digit typed", 18, 0, "1", {}},
        {"Control-P", 35, Flag::control, "p", {}},
        {"code below the table", 3, Flag::command, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panelKeyCommand(c.keyCode, c.modifiers, c.characters), c.expected) << c.name;
}

} // namespace
} // namespace orbel::ambrix
