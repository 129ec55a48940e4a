/*
 * Checks the names given to key codes and to whole combinations. A code in the fixed table gets
 * its table name; other codes are named by the character the current keyboard layout types, in
 * upper case, and a code that types nothing visible becomes "#" and its number. The tests swap the
 * simulated layout midway to show that names are looked up afresh.
 */
#include "OrbelCore/KeyNames.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

class KeyNamesTest : public test::SimTest {};

TEST_F(KeyNamesTest, SpecialKeysAreNamedAsThisDesktopNamesThem) {
    const std::map<std::uint16_t, QString> expected{
        {36, "Return"}, {48, "Tab"},     {49, "Espaço"}, {51, "Backspace"}, {53, "Esc"},   {117, "Del"},
        {123, "←"},     {124, "→"},      {125, "↓"},     {126, "↑"},        {115, "Home"}, {119, "End"},
        {116, "PgUp"},  {121, "PgDown"}, {76, "Enter"},  {114, "Ins"},      {122, "F1"},   {120, "F2"},
        {99, "F3"},     {118, "F4"},     {96, "F5"},     {97, "F6"},        {98, "F7"},    {100, "F8"},
        {101, "F9"},    {109, "F10"},    {103, "F11"},   {111, "F12"},      {105, "F13"},  {107, "F14"},
        {113, "F15"},   {106, "F16"},    {64, "F17"},    {79, "F18"},       {80, "F19"},   {90, "F20"},
        {108, "Print"},
    };
    // The whole map is compared, so an entry added to or missing from the table fails here as well
    // as a changed name.
    EXPECT_EQ(KeyNames::specialKeyNames(), expected);
    for (const auto& [code, name] : expected)
        EXPECT_EQ(KeyNames::displayName(code), name) << code;
}

// Combinations read as Linux users write them, in Qt's order: Super, Ctrl, Alt, Shift.
TEST_F(KeyNamesTest, CombinationsJoinTheModifierKeysWithPlus) {
    using namespace platform::ModifierFlag;
    struct Case {
        platform::ModifierFlags flags;
        QString key;
        QString expected;
    };
    // Caps lock is dropped from the text: the fifth case sets five flags and shows four.
    const Case cases[] = {
        {control | shift, "4", "Ctrl+Shift+4"},
        {command, "V", "Super+V"},
        {option, "Return", "Alt+Return"},
        {shift | command, "V", "Super+Shift+V"},
        {command | option | shift | control | capsLock, "A", "Super+Ctrl+Alt+Shift+A"},
        {0, "F5", "F5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyNames::combination(c.flags, c.key), c.expected) << c.expected.toStdString();
}

TEST_F(KeyNamesTest, OnlyTheTwentyFunctionKeysStandAlone) {
    // These are the codes that the name table lists as F1 to F20, here in the same order.
    const std::set<std::uint16_t> expected{122, 120, 99,  118, 96,  97,  98, 100, 101, 109,
                                           103, 111, 105, 107, 113, 106, 64, 79,  80,  90};
    EXPECT_EQ(KeyNames::functionKeyCodes(), expected);
}

TEST_F(KeyNamesTest, OtherKeysAreNamedByWhatTheyTypeOnTheCurrentLayout) {
    EXPECT_EQ(KeyNames::displayName(0), "A");
    EXPECT_EQ(KeyNames::displayName(41), ";");
    EXPECT_EQ(KeyNames::displayName(18), "1");

    // The name follows the user's layout, not the key's position.
    sim.keyboardLayout->setLayout({{0, "q"}, {12, "a"}, {41, "m"}});
    EXPECT_EQ(KeyNames::displayName(0), "Q");
    EXPECT_EQ(KeyNames::displayName(12), "A");
    sim.keyboardLayout->setLayout(platform::sim::SimKeyboardLayout::abnt2());
    // Code 41 was ";" under the first layout, so no earlier name may be cached across a change of
    // layout.
    EXPECT_EQ(KeyNames::displayName(41), "Ç");
    EXPECT_EQ(KeyNames::displayName(33), "´");
}

TEST_F(KeyNamesTest, AKeyThatTypesNothingVisibleIsNamedByItsCode) {
    // Code 102 is left out of this layout, which gives the same result as a code that types
    // blanks.
    sim.keyboardLayout->setLayout({{5, " "}, {6, "\t\n"}, {7, " x"}});
    EXPECT_EQ(KeyNames::character(5), std::nullopt);
    EXPECT_EQ(KeyNames::character(6), std::nullopt);
    EXPECT_EQ(KeyNames::character(102), std::nullopt);
    // Only blanks count as nothing; what the key types is kept as it is.
    EXPECT_EQ(KeyNames::character(7), QString(" x"));
    EXPECT_EQ(KeyNames::displayName(5), "#5");
    EXPECT_EQ(KeyNames::displayName(102), "#102");
}

} // namespace
} // namespace orbel
