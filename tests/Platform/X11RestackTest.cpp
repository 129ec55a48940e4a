#include "Platform/Linux/X11Restack.h"

#include <gtest/gtest.h>

using namespace orbel::platform::linuxbackend;

TEST(X11Restack, HiddenWindowsGoBackUnderTheWindowThatLayAboveThem) {
    constexpr xcb_window_t none = XCB_WINDOW_NONE;
    using Places = std::vector<std::pair<xcb_window_t, xcb_window_t>>;
    struct Case {
        const char* name;
        std::vector<xcb_window_t> stacking;
        std::vector<xcb_window_t> hidden;
        Places expected;
    };
    const Case cases[] = {
        {"under the active window", {1, 2, 3}, {2}, {{2, 3}}},
        {"on top stays on top", {1, 2, 3}, {3}, {{3, none}}},
        {"at the bottom", {1, 2, 3}, {1}, {{1, 2}}},
        // Two of ours next to each other keep their order under the same window.
        {"a run under one sibling", {1, 2, 3, 4}, {3, 2}, {{2, 4}, {3, 4}}},
        {"a run on top", {1, 2, 3}, {2, 3}, {{2, none}, {3, none}}},
        {"apart", {5, 1, 6, 2, 7}, {5, 6}, {{5, 1}, {6, 2}}},
        // A window the manager does not list (an override-redirect card) comes back last, on top.
        {"unmanaged", {1, 2}, {9, 1}, {{1, 2}, {9, none}}},
        {"nothing hidden", {1, 2}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placesUnder(c.stacking, c.hidden), c.expected);
    }
}
