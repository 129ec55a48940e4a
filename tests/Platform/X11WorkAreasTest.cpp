/*
 * Checks how workArea shrinks a screen by the struts that panels reserve along the root window's
 * edges, using a table of cases on two adjoining screens. It needs no X server.
 */
#include "Platform/Linux/X11WorkAreas.h"

#include <gtest/gtest.h>

using namespace orbel::platform::linuxbackend;
using Edge = Strut::Edge;

TEST(X11WorkAreas, PanelsCutOnlyTheScreensTheyReach) {
    // Two 1440 × 900 screens side by side on a 2880 × 900 root.
    const QSize root(2880, 900);
    const QRect left(0, 0, 1440, 900);
    const QRect right(1440, 0, 1440, 900);
    struct Case {
        const char* name;
        QRect screen;
        std::vector<Strut> struts;
        QRect expected;
    };
    // A strut gives its edge, its depth and the first and last pixel it spans along that edge. A
    // top bar 24 deep over 0 to 1439 leaves the left screen 900 − 24 = 876 rows from y 24, and
    // misses the right one, which starts at 1440.
    const Case cases[] = {
        {"no panels", left, {}, left},
        {"a top bar over the left screen only", left, {{Edge::top, 24, 0, 1439}}, QRect(0, 24, 1440, 876)},
        {"the same bar leaves the right screen whole", right, {{Edge::top, 24, 0, 1439}}, right},
        {"a bottom bar across both", right, {{Edge::bottom, 30, 0, 2879}}, QRect(1440, 0, 1440, 870)},
        {"a dock on the root's right edge", right, {{Edge::right, 64, 0, 899}}, QRect(1440, 0, 1376, 900)},
        {"a dock on the root's left edge", left, {{Edge::left, 48, 100, 700}}, QRect(48, 0, 1392, 900)},
        {"empty struts are ignored", left, {{Edge::top, 0, 0, 0}, {Edge::left, 10, 5, 2}}, left},
        {"a strut larger than the screen cuts nothing", left, {{Edge::top, 900, 0, 1439}}, left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(workArea(c.screen, root, c.struts), c.expected);
    }
}
