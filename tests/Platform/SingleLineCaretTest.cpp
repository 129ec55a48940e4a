/*
 * Checks that a caret box reported at the top of a single-line field is moved down to the text
 * line, and that other boxes come back unchanged.
 */
#include "Platform/Linux/SingleLineCaret.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace orbel::platform::linuxbackend {
namespace {

// All rectangles share one coordinate space with y down.
struct SingleLineCase {
    const char* name;
    QRect caret;
    QRect field;
    QRect expected;
};

// A field 22 pixels high at y 189 whose text line, 14 high, starts at 193.
const SingleLineCase kCases[] = {
    {"a box measured from the field's top moves to its text line",
     {235, 189, 12, 14},
     {220, 189, 340, 22},
     {235, 193, 12, 14}},
    {"a box already on the text line stays", {235, 193, 12, 14}, {220, 189, 340, 22}, {235, 193, 12, 14}},
    {"a box outside the field stays", {235, 150, 12, 14}, {220, 189, 340, 22}, {235, 150, 12, 14}},
    {"a field of several lines keeps the box", {235, 189, 12, 14}, {220, 189, 340, 120}, {235, 189, 12, 14}},
    {"a box with no height stays", {235, 189, 1, 0}, {220, 189, 340, 22}, {235, 189, 1, 0}},
};

// In the first case the box ends up centred: 189 + (22 − 14) / 2 = 193. The 120-pixel field shows
// that a tall field is not treated this way.
TEST(SingleLineCaretTest, TheCaretSitsOnTheFieldsTextLine) {
    for (const SingleLineCase& c : kCases)
        EXPECT_EQ(caretOnSingleLine(c.caret, c.field), c.expected) << c.name;
}

} // namespace
} // namespace orbel::platform::linuxbackend
