/*
 * Answers what a key types from a replaceable table, and tells observers when that table is
 * replaced. Translating a Qt key event does not use the table: the code comes from QtKeyCodes and
 * the text from the event itself.
 */
#include "SimKeyboardLayout.h"

#include "../Shared/QtKeyCodes.h"

#include <QKeyEvent>

namespace orbel::platform::sim {

std::optional<QString> SimKeyboardLayout::character(std::uint16_t keyCode) const {
    auto it = m_table.find(keyCode);
    if (it == m_table.end())
        return std::nullopt;
    return it->second;
}

std::optional<KeyEvent> SimKeyboardLayout::keyEvent(const QKeyEvent& event) const {
    const auto code = QtKeyCodes::macKeyCode(event.key(), event.modifiers());
    if (!code)
        return std::nullopt;
    return KeyEvent{*code, QtKeyCodes::modifierFlags(event.modifiers()), event.text(), event.isAutoRepeat()};
}

Handle SimKeyboardLayout::observeLayoutChanges(std::function<void()> onChange) {
    // The int is a placeholder. Returning false claims nothing, so one observer does not keep the
    // change from the next.
    return m_observers.add([onChange = std::move(onChange)](const int&) {
        onChange();
        return false;
    });
}

void SimKeyboardLayout::setLayout(Table table) {
    // The table is replaced first, so an observer that calls character() gets the new layout.
    m_table = std::move(table);
    m_observers.offer(0);
}

// Different codes may type the same text: 18 and 83 both give 1. For a code left out, such as 52,
// character() returns nullopt.
SimKeyboardLayout::Table SimKeyboardLayout::us() {
    return {
        {0, "a"},   {1, "s"},     {2, "d"},   {3, "f"},   {4, "h"},     {5, "g"},  {6, "z"},  {7, "x"},
        {8, "c"},   {9, "v"},     {10, "§"},  {11, "b"},  {12, "q"},    {13, "w"}, {14, "e"}, {15, "r"},
        {16, "y"},  {17, "t"},    {18, "1"},  {19, "2"},  {20, "3"},    {21, "4"}, {22, "6"}, {23, "5"},
        {24, "="},  {25, "9"},    {26, "7"},  {27, "-"},  {28, "8"},    {29, "0"}, {30, "]"}, {31, "o"},
        {32, "u"},  {33, "["},    {34, "i"},  {35, "p"},  {36, "\r"},   {37, "l"}, {38, "j"}, {39, "'"},
        {40, "k"},  {41, ";"},    {42, "\\"}, {43, ","},  {44, "/"},    {45, "n"}, {46, "m"}, {47, "."},
        {48, "\t"}, {49, " "},    {50, "`"},  {51, "\b"}, {53, "\x1b"}, {65, "."}, {67, "*"}, {69, "+"},
        {75, "/"},  {76, "\x03"}, {78, "-"},  {81, "="},  {82, "0"},    {83, "1"}, {84, "2"}, {85, "3"},
        {86, "4"},  {87, "5"},    {88, "6"},  {89, "7"},  {91, "8"},    {92, "9"},
    };
}

SimKeyboardLayout::Table SimKeyboardLayout::abnt2() {
    // Starts from us() and overrides six keys: 33 changes from [ to ´, for example, while 0 stays
    // a.
    Table table = us();
    table[30] = "[";
    table[33] = "´";
    table[39] = "~";
    table[41] = "ç";
    table[42] = "]";
    table[44] = ";";
    return table;
}

} // namespace orbel::platform::sim
