#include "OrbelCore/KeyNames.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

class KeyNamesTest : public test::SimTest {};

TEST_F(KeyNamesTest, SpecialKeysAreNamedBySymbolOrWord) {
    const std::map<std::uint16_t, QString> expected{
        {36, "↩"},    {48, "⇥"},    {49, "Espaço"}, {51, "⌫"},    {53, "⎋"},    {117, "⌦"},   {123, "←"},
        {124, "→"},   {125, "↓"},   {126, "↑"},     {115, "↖"},   {119, "↘"},   {116, "⇞"},   {121, "⇟"},
        {76, "⌤"},    {122, "F1"},  {120, "F2"},    {99, "F3"},   {118, "F4"},  {96, "F5"},   {97, "F6"},
        {98, "F7"},   {100, "F8"},  {101, "F9"},    {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"},
        {107, "F14"}, {113, "F15"}, {106, "F16"},   {64, "F17"},  {79, "F18"},  {80, "F19"},  {90, "F20"},
    };
    EXPECT_EQ(KeyNames::specialKeyNames(), expected);
    for (const auto& [code, name] : expected)
        EXPECT_EQ(KeyNames::displayName(code), name) << code;
}

TEST_F(KeyNamesTest, OnlyTheTwentyFunctionKeysStandAlone) {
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
    EXPECT_EQ(KeyNames::displayName(41), "Ç");
    EXPECT_EQ(KeyNames::displayName(33), "´");
}

TEST_F(KeyNamesTest, AKeyThatTypesNothingVisibleIsNamedByItsCode) {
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
