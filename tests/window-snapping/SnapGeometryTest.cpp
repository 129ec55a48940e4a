/*
 * Checks the snapping arithmetic against frames worked out by hand, with no window or screen
 * behind it. snapTarget turns a layout and the current frame into the next frame, toAX flips
 * between the two vertical directions, screenIndexFor picks a window's screen and movedToDisplay
 * carries a frame to another display. In the snapping frames y grows upwards, so the top half of
 * an 875 high area starts at 437.5 and the bottom half at 0.
 */
#include "window-snapping/SnapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orbel;
using namespace orbel::windows;

namespace {

// The worked examples' visible frame.
const QRectF kVisible(0, 0, 1440, 875);

// The expected numbers are rounded to two decimals, such as 120.57 for 120.5714, so half a
// hundredth of difference is allowed.
void expectFrame(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 0.005);
    EXPECT_NEAR(actual.y(), expected.y(), 0.005);
    EXPECT_NEAR(actual.width(), expected.width(), 0.005);
    EXPECT_NEAR(actual.height(), expected.height(), 0.005);
}

// Feeds each result back in as the current frame. Nothing else is passed on between the calls, so
// a repeated request is recognised by where the window already lies.
QRectF snapRepeatedly(WindowLayout layout, QRectF window, int times, int gap) {
    for (int i = 0; i < times; ++i)
        window = snapTarget(layout, window, kVisible, gap);
    return window;
}

// Takes both rectangles because they can differ: the flip test needs a 900 high screen with only
// 875 visible.
platform::Screen screen(const QRectF& frame, const QRectF& visible) {
    platform::Screen s;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

} // namespace

TEST(SnapGeometry, WorkedExamplesAndEdges) {
    const QRectF unsnapped(100, 100, 500, 400);
    const QRectF leftHalf(0, 0, 720, 875);
    struct Case {
        const char* name;
        WindowLayout layout;
        QRectF current;
        int times;
        int gap;
        QRectF expected;
    };
    // Asking again for a left half goes through widths 720, 960, 480 and back to 720, while a top
    // half stays. A gap is kept at the edges and between neighbours: with 8, a half is (1440 - 3 *
    // 8) / 2 = 708 wide and the right one starts at 8 + 708 + 8 = 724. A frame 11.9 off still
    // counts as the half and moves on to two thirds; one 12 off counts as unsnapped and gets the
    // plain half.
    const Case cases[] = {
        {"left half of an unsnapped window", WindowLayout::leftHalf, unsnapped, 1, 0, {0, 0, 720, 875}},
        {"left half again: two thirds", WindowLayout::leftHalf, unsnapped, 2, 0, {0, 0, 960, 875}},
        {"left half a third time: one third", WindowLayout::leftHalf, unsnapped, 3, 0, {0, 0, 480, 875}},
        {"left half a fourth time: the half again",
         WindowLayout::leftHalf,
         unsnapped,
         4,
         0,
         {0, 0, 720, 875}},
        {"right half twice", WindowLayout::rightHalf, unsnapped, 2, 0, {480, 0, 960, 875}},
        {"top half, fractions kept", WindowLayout::topHalf, unsnapped, 1, 0, {0, 437.5, 1440, 437.5}},
        {"top half asked twice does not cycle",
         WindowLayout::topHalf,
         unsnapped,
         2,
         0,
         {0, 437.5, 1440, 437.5}},
        {"left half with gap 8", WindowLayout::leftHalf, unsnapped, 1, 8, {8, 8, 708, 859}},
        {"right half with gap 8", WindowLayout::rightHalf, unsnapped, 1, 8, {724, 8, 708, 859}},
        {"center shrinks a large window",
         WindowLayout::center,
         {0, 0, 2000, 500},
         1,
         8,
         {8, 187.5, 1424, 500}},
        {"center keeps a small window's size", WindowLayout::center, unsnapped, 1, 8, {470, 237.5, 500, 400}},
        {"center with gap 0 fills the visible frame",
         WindowLayout::center,
         {0, 0, 3000, 3000},
         1,
         0,
         kVisible},
        {"maximize with gap 16 stays 16 inside",
         WindowLayout::maximize,
         unsnapped,
         1,
         16,
         {16, 16, 1408, 843}},
        {"left half then right half is the right half",
         WindowLayout::rightHalf,
         leftHalf,
         1,
         0,
         {720, 0, 720, 875}},
        {"left two thirds asked left half: one third",
         WindowLayout::leftHalf,
         {0, 0, 960, 875},
         1,
         0,
         {0, 0, 480, 875}},
        {"left two thirds asked right half: right half",
         WindowLayout::rightHalf,
         {0, 0, 960, 875},
         1,
         0,
         {720, 0, 720, 875}},
        {"11.9 off the half counts as the half",
         WindowLayout::leftHalf,
         {11.9, 0, 720, 875},
         1,
         0,
         {0, 0, 960, 875}},
        {"12 off the half does not", WindowLayout::leftHalf, {0, 0, 720, 887}, 1, 0, {0, 0, 720, 875}},
        {"bottom right corner", WindowLayout::bottomRight, unsnapped, 1, 0, {720, 0, 720, 437.5}},
        {"top left corner with gap 4", WindowLayout::topLeft, unsnapped, 1, 4, {4, 439.5, 714, 431.5}},
        {"last third", WindowLayout::lastThird, unsnapped, 1, 0, {960, 0, 480, 875}},
        {"last two thirds", WindowLayout::lastTwoThirds, unsnapped, 1, 0, {480, 0, 960, 875}},
        {"a layout without a place fills the area", WindowLayout::restore, unsnapped, 1, 0, kVisible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFrame(snapRepeatedly(c.layout, c.current, c.times, c.gap), c.expected);
    }
}

TEST(SnapGeometry, SnapsOnAScreenThatIsNotAtTheOrigin) {
    // A second display to the right of the first, its menu bar cut off.
    const QRectF visible(1440, -200, 1920, 1055);
    // The area's own origin has to be added: 1440 + 1920 / 2 = 2400.
    expectFrame(snapTarget(WindowLayout::rightHalf, QRectF(1500, 0, 100, 100), visible, 0),
                QRectF(2400, -200, 960, 1055));
    // Upwards from a negative origin: -200 + 1055 / 2 = 327.5.
    expectFrame(snapTarget(WindowLayout::topHalf, QRectF(1500, 0, 100, 100), visible, 0),
                QRectF(1440, 327.5, 1920, 527.5));
}

TEST(SnapGeometry, TopLeftSpaceFlipsAboutThePrimaryScreen) {
    const std::vector<platform::Screen> screens{screen({0, 0, 1440, 900}, {0, 0, 1440, 875}),
                                                screen({1440, -180, 1920, 1080}, {1440, -180, 1920, 1080})};
    // The flip gives 900 - 100 - 300 = 500. It uses the full height of the screen at the origin;
    // the visible 875 would give 475.
    EXPECT_EQ(toAX(QRectF(10, 100, 200, 300), screens), QRectF(10, 500, 200, 300));
    // The flip is its own inverse, so one function serves both directions.
    EXPECT_EQ(toAX(toAX(QRectF(10, 100, 200, 300), screens), screens), QRectF(10, 100, 200, 300));
    // With no screens the height counts as 0: 0 - 100 - 300 = -400.
    EXPECT_EQ(toAX(QRectF(10, 100, 200, 300), {}), QRectF(10, -400, 200, 300));
}

TEST(SnapGeometry, ScreenOfAWindow) {
    const std::vector<platform::Screen> two{screen({0, 0, 1000, 800}, {0, 0, 1000, 800}),
                                            screen({1000, 0, 1000, 800}, {1000, 0, 1000, 800})};
    struct Case {
        const char* name;
        QRectF axFrame;
        std::size_t expected;
    };
    // The larger share of the window decides. At x = 900 a 300 wide window has 100 on the first
    // screen and 200 on the second; at 850 it has 150 on each, and the earlier index wins.
    const Case cases[] = {
        {"wholly on the second", {1200, 100, 300, 300}, 1},
        {"more on the second", {900, 100, 300, 300}, 1},
        {"more on the first", {800, 100, 300, 300}, 0},
        {"an exact tie goes to the first listed", {850, 100, 300, 300}, 0},
        {"on no screen goes to the first", {5000, 5000, 10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screenIndexFor(c.axFrame, two), c.expected);
    }
    // Without screens even index 0 would point at nothing, so there is no result.
    EXPECT_EQ(screenIndexFor(QRectF(0, 0, 10, 10), {}), std::nullopt);
}

TEST(SnapGeometry, MovingToAnotherDisplay) {
    const QRectF narrow(0, 0, 1440, 875);
    const QRectF wide(1440, 0, 1920, 1055);
    struct Case {
        const char* name;
        QRectF frame;
        QRectF from;
        QRectF to;
        QRectF expected;
    };
    // Position and size scale by the ratio of the displays, here 1920 / 1440 across and 1055 / 875
    // upwards, and are then limited to the target. The frame at x = 1000 would land at 1440 +
    // 1333.33 and end at 3573.33, past the edge at 3360, so it moves back to 3360 - 800 = 2560.
    const Case cases[] = {
        {"the left half stays the left half", {0, 0, 720, 875}, narrow, wide, {1440, 0, 960, 1055}},
        {"the same fractions back", {1440, 0, 960, 1055}, wide, narrow, {0, 0, 720, 875}},
        {"wider than its display arrives as wide as the target",
         {-100, 0, 1640, 875},
         narrow,
         wide,
         {1440, 0, 1920, 1055}},
        // The origin is moved inside too, or the window would hang off the target's right edge.
        {"overlapping the right edge lands inside",
         {1000, 100, 600, 300},
         narrow,
         wide,
         {2560, 120.57, 800, 361.71}},
        {"overlapping the bottom edge lands inside",
         {100, -200, 400, 500},
         narrow,
         wide,
         {1573.33, 0, 533.33, 602.86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectFrame(movedToDisplay(c.frame, c.from, c.to), c.expected);
    }
}
