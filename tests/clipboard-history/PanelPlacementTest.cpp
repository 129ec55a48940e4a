/*
 * Checks where the panel opens, from the caret, the mouse, a remembered corner or the screen's
 * centre, and which caret rectangles are fit for use. Coordinates grow upwards and the result is
 * the panel's lower left corner. The expected numbers fit a panel 400 wide and 560 high, kept 8
 * points inside the visible frame of the chosen screen.
 */
#include "clipboard-history/PanelPlacement.h"

#include <gtest/gtest.h>

namespace orbel::ambrix {
namespace {

using platform::Screen;

Screen screen(QRectF frame, QRectF visible) {
    Screen s;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

// A 1920×1080 primary screen with a 30-point panel at the top, and a second one to its right.
const Screen kPrimary = screen({0, 0, 1920, 1080}, {0, 0, 1920, 1050});
// Its visible frame starts at 40, so a strip along the bottom is taken, while the top is free.
const Screen kSecond = screen({1920, 0, 1280, 1024}, {1920, 40, 1280, 984});

TEST(PanelPlacementTest, OriginByPositionCaretMouseAndScreen) {
    struct Case {
        const char* name;
        PanelPosition position;
        std::optional<QRectF> caret;
        QPointF mouse;
        std::optional<QPointF> remembered;
        QPointF expected;
    };
    // Below a caret: x = 500 - 12 = 488, y = 700 - 6 - 560 = 134. At y 100 that would fall below
    // the screen, so the panel flips above: 100 + 18 + 6 = 124. At y 500 the flipped 524 would
    // pass the top and becomes 1050 - 8 - 560 = 482. At the mouse, x = 300 + 2 and y = 900 - 2 -
    // 560 = 338, with no flip. Centring gives 312, which is 60 above the exact middle, 40 + (984 -
    // 560) / 2 = 252.
    const std::vector<Case> cases{
        {"below the caret", PanelPosition::caret, QRectF(500, 700, 2, 18), {10, 10}, {}, {488, 134}},
        {"no caret: at the mouse", PanelPosition::caret, {}, {300, 900}, {}, {302, 338}},
        {"flipped above a low caret",
         PanelPosition::caret,
         QRectF(500, 100, 2, 18),
         {10, 10},
         {},
         {488, 124}},
        {"flipped, then kept off the top",
         PanelPosition::caret,
         QRectF(500, 500, 2, 18),
         {0, 0},
         {},
         {488, 482}},
        {"caret near the right edge",
         PanelPosition::caret,
         QRectF(1900, 700, 2, 18),
         {10, 10},
         {},
         {1512, 134}},
        {"caret on the second screen",
         PanelPosition::caret,
         QRectF(3150, 900, 2, 18),
         {10, 10},
         {},
         {2792, 334}},
        {"mouse", PanelPosition::mouse, QRectF(500, 700, 2, 18), {300, 900}, {}, {302, 338}},
        {"mouse in a corner", PanelPosition::mouse, {}, {2, 1079}, {}, {8, 482}},
        {"mouse low on the screen", PanelPosition::mouse, {}, {600, 100}, {}, {602, 8}},
        {"centre of the screen under the mouse", PanelPosition::center, {}, {2000, 500}, {}, {2360, 312}},
        {"remembered",
         PanelPosition::remembered,
         QRectF(500, 700, 2, 18),
         {10, 10},
         QPointF(100, 900),
         {100, 340}},
        {"remembered off every screen: caret",
         PanelPosition::remembered,
         QRectF(500, 700, 2, 18),
         {10, 10},
         QPointF(-900, 900),
         {488, 134}},
        {"nothing remembered, no caret: mouse", PanelPosition::remembered, {}, {300, 900}, {}, {302, 338}},
    };
    for (const Case& c : cases) {
        PlacementInputs in;
        in.position = c.position;
        // Holding the case by reference is fine, as the function is called within this same turn
        // of the loop.
        in.caret = [&c] { return c.caret; };
        in.mouse = c.mouse;
        in.rememberedTopLeft = c.remembered;
        in.screens = {kPrimary, kSecond};
        in.mainScreen = kPrimary;
        EXPECT_EQ(panelOrigin(in), c.expected) << c.name;
    }
}

// The caret is passed as a function so that it is looked up on demand. Even when it yields nothing
// and the mouse takes over, it is asked once, not again.
TEST(PanelPlacementTest, CaretIsAskedOnlyWhenItDecides) {
    int asked = 0;
    PlacementInputs in;
    in.caret = [&asked] {
        ++asked;
        return std::optional<QRectF>();
    };
    in.screens = {kPrimary};
    for (PanelPosition position : {PanelPosition::mouse, PanelPosition::center}) {
        in.position = position;
        panelOrigin(in);
    }
    EXPECT_EQ(asked, 0);
    in.position = PanelPosition::caret;
    panelOrigin(in);
    EXPECT_EQ(asked, 1);
}

TEST(PanelPlacementTest, SmallScreenKeepsOffRightAndTopAndNoScreenKeepsTheProposal) {
    PlacementInputs in;
    in.position = PanelPosition::mouse;
    in.mouse = {100, 300};
    in.screens = {screen({0, 0, 300, 400}, {0, 0, 300, 400})};
    // The panel is larger than the screen, so not all margins can hold. The right and top limits
    // win: 300 - 8 - 400 = -108 and 400 - 8 - 560 = -168.
    EXPECT_EQ(panelOrigin(in), QPointF(-108, -168));
    in.screens.clear();
    // With no screen to keep within, the proposal from the mouse stands: 100 + 2 = 102 and 300 - 2
    // - 560 = -262.
    EXPECT_EQ(panelOrigin(in), QPointF(102, -262));
}

// A caret of no width is widened to 1, but one of no height is refused. Heights from 300 up are
// refused as well, 299 being still accepted, and so is a caret that lies on none of the screens.
TEST(PanelPlacementTest, UsableCaretIsOneLineHighOnAScreen) {
    const std::vector<Screen> screens{kPrimary};
    EXPECT_EQ(usableCaret({10, 10, 0, 16}, screens), QRectF(10, 10, 1, 16));
    EXPECT_EQ(usableCaret({10, 10, 2, 0}, screens), std::nullopt);
    EXPECT_EQ(usableCaret({10, 10, 2, 300}, screens), std::nullopt);
    EXPECT_EQ(usableCaret({10, 10, 2, 299}, screens), QRectF(10, 10, 2, 299));
    EXPECT_EQ(usableCaret({5000, 10, 2, 16}, screens), std::nullopt);
}

} // namespace
} // namespace orbel::ambrix
