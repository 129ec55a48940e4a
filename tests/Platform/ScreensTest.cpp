/*
 * Checks the conversion between screen space (y up from the primary screen's bottom) and Qt's
 * desktop (y down), which screen owns a point, and how edge panels shrink the visible frame. The
 * first two use simulated screens, the last a free function on plain rectangles in Qt's
 * coordinates.
 */
#include "Platform/Linux/EdgePanels.h"
#include "Platform/Sim/SimScreens.h"

#include <gtest/gtest.h>

namespace orbel::platform {
namespace {

// A desktop whose primary screen is not at the origin of Qt's virtual desktop.
class OffsetScreens : public sim::SimScreens {
protected:
    // The conversions take their origin from here, so moving this rectangle shifts their results.
    QRect primaryGeometryInQt() const override { return QRect(1920, 200, 1440, 900); }
};

TEST(ScreensTest, ConvertsBetweenScreenSpaceAndQt) {
    sim::SimScreens screens;
    struct Case {
        QRectF screen;
        QRect qt;
    };
    // A rectangle's Qt top is 900 minus its upper edge: for y 90 and height 36 that is 900 − 126 =
    // 774. A point has no height to add, so 890 becomes 10.
    const Case cases[] = {
        {{0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {{640, 90, 160, 36}, {640, 900 - 126, 160, 36}},
        {{0, 875, 1440, 25}, {0, 0, 1440, 25}},
        {{1440, -180, 1920, 1080}, {1440, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(screens.toQt(c.screen), c.qt);
        EXPECT_EQ(screens.fromQt(c.qt), c.screen);
    }
    EXPECT_EQ(screens.toQt(QPointF(720, 450)), QPoint(720, 450));
    EXPECT_EQ(screens.toQt(QPointF(10, 890)), QPoint(10, 10));
    EXPECT_EQ(screens.fromQt(QPoint(10, 10)), QPointF(10, 890));

    OffsetScreens offset;
    EXPECT_EQ(offset.toQt(QRectF(0, 0, 1440, 900)), QRect(1920, 200, 1440, 900));
    // The primary screen's bottom lies at 200 + 900 = 1100 in Qt, so a rectangle ending at 1200
    // starts at y = −100.
    EXPECT_EQ(offset.fromQt(QRect(0, 0, 1920, 1200)), QRectF(-1920, -100, 1920, 1200));
    EXPECT_EQ(offset.fromQt(offset.toQt(QPointF(-300, 950))), QPointF(-300, 950));
}

TEST(ScreensTest, APointOnASharedEdgeBelongsToOneScreen) {
    sim::SimScreens screens;
    Screen right;
    right.id = "2";
    right.frame = QRectF(1440, 0, 1920, 1080);
    screens.list.push_back(right);
    struct Case {
        QPointF point;
        std::optional<QString> id;
    };
    // A screen owns its left and top edges but not its right and bottom ones. So x = 1440 belongs
    // to the second screen, y = 900 to the first, and y = 0 or x = 3360 to none.
    const Case cases[] = {
        {{0, 900}, "1"},   {{1439.5, 450}, "1"}, {{1440, 450}, "2"},         {{720, 0}, std::nullopt},
        {{720, 0.5}, "1"}, {{3359, 1080}, "2"},  {{3360, 10}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.point.x()).arg(c.point.y()).toStdString());
        const auto screen = screens.screenAt(c.point);
        EXPECT_EQ(screen ? std::optional<QString>(screen->id) : std::nullopt, c.id);
    }
    screens.pointer = {2000, 500};
    EXPECT_EQ(screens.screenUnderPointer()->id, "2");
}

TEST(ScreensTest, PanelsAlongAnEdgeThatReserveNoRoomAreLeftOutOfTheVisibleFrame) {
    using linuxbackend::besideEdgePanels;
    const QRect screen(0, 0, 1920, 1080);
    // A bottom bar that reserves its room: the work area already leaves it out.
    const QRect workArea(0, 0, 1920, 1040);
    struct Case {
        const char* name;
        std::vector<QRect> panels;
        QRect visible;
    };
    // A panel touching an edge pushes that side in, unless the work area is already clear of it:
    // the 24-pixel tray leaves 1040 − 24 = 1016 rows. The corner tray counts as a top panel, while
    // a dock of full height counts for its side although it touches the top too. Panels on one
    // edge do not add up: 24 and 32 take 32 rows, not 56.
    const Case cases[] = {
        {"no panel", {}, workArea},
        {"trayer in the top right corner", {QRect(1896, 0, 24, 24)}, QRect(0, 24, 1920, 1016)},
        {"a bar along the top", {QRect(0, 0, 1920, 30)}, QRect(0, 30, 1920, 1010)},
        {"the reserved bottom bar itself", {QRect(0, 1040, 1920, 40)}, workArea},
        {"a dock as tall as the screen on the left", {QRect(0, 0, 64, 1080)}, QRect(64, 0, 1856, 1040)},
        {"a dock as tall as the screen on the right", {QRect(1856, 0, 64, 1080)}, QRect(0, 0, 1856, 1040)},
        {"a floating panel", {QRect(800, 400, 300, 40)}, workArea},
        {"a panel on another screen", {QRect(1920, 0, 1440, 24)}, workArea},
        {"two trays, the taller wins",
         {QRect(1896, 0, 24, 24), QRect(0, 0, 200, 32)},
         QRect(0, 32, 1920, 1008)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(besideEdgePanels(screen, workArea, c.panels), c.visible) << c.name;
}

} // namespace
} // namespace orbel::platform
