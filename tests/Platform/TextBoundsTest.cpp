/*
 * Pins down how a text is cut to a limit counted in UTF-16 code units, with the cut moved back by
 * one unit where it would split a surrogate pair.
 */
#include "Platform/TextBounds.h"

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

TEST(TextBoundsTest, CutsAtTheBoundNeverInsideAPairOfCodeUnits) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
    struct Case {
        const char* name;
        QString text;
        qsizetype limit;
        QString expected;
    };
    // "abcd" and the emoji make six units; keeping five would leave half a pair, so four are
    // expected.
    const Case cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exactly the bound", "abcde", 5, "abcde"},
        {"longer", "abcdefgh", 5, "abcde"},
        {"the bound falls inside a pair", "abcd" + emoji, 5, "abcd"},
        {"the bound falls after a pair", "abc" + emoji + "d", 5, "abc" + emoji},
        {"nothing", "abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boundedText(c.text, c.limit), c.expected);
    }
    EXPECT_EQ(boundedText(QString(10 * 1024 * 1024, u'x')).size(), kShownTextLimit);
    EXPECT_TRUE(fitsBound(QString(kShownTextLimit, u'x')));
    EXPECT_FALSE(fitsBound(QString(kShownTextLimit + 1, u'x')));
}

} // namespace
} // namespace orbel::platform
