/*
 * Checks the geometry of the strip with plain numbers, without windows or a clock. A capture's
 * framed size gives its panel's height, the heights give the frames from the top of the visible
 * area down, and the list of screens gives the one the strip hangs on. Coordinates point up, so a
 * panel's y is its bottom edge and lower panels have smaller values.
 */
#include "VistrelKit/Shelves/VaralLayout.h"

#include <gtest/gtest.h>

namespace orbel::vistrel {
namespace {

const QRectF kVisible(0, 0, 1440, 875);

struct HeightCase {
    const char* name;
    QSizeF framedSize;
    double panelHeight;
};

TEST(VaralLayoutTest, PanelHeightFollowsTheCardsProportionWithinItsBounds) {
    // Height over width times 232, held between 70 and 190, plus 16. So 1000 × 200 gives 46.4,
    // raised to 70, then 86. A width of 0 counts as 1: 10 × 232 is cut to 190, then 206.
    const HeightCase cases[] = {
        {"800 × 600: 174 scaled", {800, 600}, 190},
        {"1000 × 200: small card", {1000, 200}, 86},
        {"400 × 1200: capped at 190", {400, 1200}, 206},
        {"800 × 600 in a frame of padding 56", {912, 712}, 712.0 / 912 * 232 + 16},
        {"exactly 70 scaled is small", {232, 70}, 86},
        {"no width divides by 1", {0, 10}, 206},
    };
    for (const HeightCase& c : cases)
        EXPECT_NEAR(VaralLayout::panelHeight(c.framedSize), c.panelHeight, 1e-9) << c.name;
    // The padded case once more against a plain number, 181.1 + 16, apart from the formula in the
    // table.
    EXPECT_NEAR(VaralLayout::panelHeight({912, 712}), 197.1, 0.05);
}

TEST(VaralLayoutTest, CollapsedCardsPeekByTheirSetting) {
    const std::pair<VaralPeek, double> cases[] = {
        {VaralPeek::small, 1440 - 69}, {VaralPeek::medium, 1440 - 108}, {VaralPeek::large, 1440 - 155}};
    for (const auto& [peek, x] : cases) {
        const auto frames = VaralLayout::frames(kVisible, {{.height = 190}}, peek);
        EXPECT_EQ(frames[0]->x(), x);
    }
    // The collapsed panel starts 4 points before the width counted here: 69 against 65, 108
    // against 104, 155 against 151.
    EXPECT_EQ(VaralLayout::peekWidth(VaralPeek::small), 65);
    EXPECT_EQ(VaralLayout::peekWidth(VaralPeek::medium), 104);
    EXPECT_EQ(VaralLayout::peekWidth(VaralPeek::large), 151);
}

TEST(VaralLayoutTest, OneCaptureHangsBelowTheTopMarginCollapsedOrExpanded) {
    // The top margin is 12 points: 875 - 12 - 190 = 673.
    EXPECT_EQ(*VaralLayout::frames(kVisible, {{.height = 190}}, VaralPeek::medium)[0],
              QRectF(1332, 673, 254, 190));
    EXPECT_EQ(*VaralLayout::frames(kVisible, {{.height = 190, .expanded = true}}, VaralPeek::medium)[0],
              QRectF(1186, 673, 254, 190));
}

TEST(VaralLayoutTest, PanelsThatFitAreTenPointsApart) {
    const auto frames = VaralLayout::frames(kVisible, {{.height = 190}, {.height = 86}}, VaralPeek::medium);
    // Screen space: the first panel's bottom is its y, the second's top its y plus its height.
    EXPECT_EQ(frames[0]->y() - (frames[1]->y() + frames[1]->height()), 10);
}

TEST(VaralLayoutTest, PanelsThatDoNotFitOverlapByAnEvenStep) {
    const std::vector<VaralLayout::Entry> eight(8, {.height = 206});
    const auto frames = VaralLayout::frames(kVisible, eight, VaralPeek::medium);
    // Margins of 12 at top and bottom leave 851 of the 875 points. One panel takes 206, and the
    // other 645 are shared by 7 steps of about 92.1.
    const double step = (851.0 - 206) / 7;
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i - 1]->y() - frames[i]->y(), step, 1e-9);
    EXPECT_NEAR(frames.back()->y(), 12, 1e-9) << "the last panel ends 12 points above the bottom";

    const std::vector<VaralLayout::Entry> thirty(30, {.height = 206});
    const auto crowded = VaralLayout::frames(kVisible, thirty, VaralPeek::medium);
    // Even sharing would give 645 / 29, about 22.2, but the step stays at 26, so the last panel
    // starts at 657 - 29 × 26 = -97.
    EXPECT_EQ(crowded[0]->y() - crowded[1]->y(), 26);
    EXPECT_LT(crowded.back()->y(), 0) << "the lowest panels run below the screen";
}

TEST(VaralLayoutTest, TheStripHangsWhereNoScreenLiesBeyondItsEdge) {
    const QRectF left(0, 0, 1280, 1024);
    const QRectF right(1280, 0, 1280, 1024);
    const QRectF third(2560, 200, 1280, 1024);
    // Both numbers are indexes into the list, whatever its order. The strip moves on to a screen
    // that starts at the right edge and shares some of its height, and from there to the next; a
    // gap of 20 points or a mere touching corner ends the walk.
    const struct {
        const char* name;
        std::vector<QRectF> frames;
        std::size_t chosen;
        std::size_t hangsOn;
    } cases[] = {
        {"one screen", {left}, 0, 0},
        {"the left of two side by side", {left, right}, 0, 1},
        {"the right of two", {left, right}, 1, 1},
        {"listed right to left", {right, left}, 1, 0},
        {"a row of three, offset upwards", {left, right, third}, 0, 2},
        {"one above the other", {left, QRectF(0, 1024, 1280, 1024)}, 0, 0},
        {"a gap between them", {left, QRectF(1300, 0, 1280, 1024)}, 0, 0},
        {"the next one wholly above", {left, QRectF(1280, 1024, 1280, 1024)}, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VaralLayout::outerScreen(c.frames, c.chosen), c.hangsOn) << c.name;
}

TEST(VaralLayoutTest, ACaptureWithoutAPanelTakesNoRoom) {
    const auto frames = VaralLayout::frames(
        kVisible, {{.height = 190}, {.height = 190, .hasPanel = false}, {.height = 86}}, VaralPeek::medium);
    // Frames keep the index of their entry, so the missing panel has an empty one and the third
    // hangs right below the first.
    EXPECT_FALSE(frames[1]);
    EXPECT_EQ(frames[0]->y() - (frames[2]->y() + frames[2]->height()), 10);
}

} // namespace
} // namespace orbel::vistrel
