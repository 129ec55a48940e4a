/*
 * Checks how screens are frozen into stills, how a window's picture is cut out of a freeze, and
 * what content listing and streaming report, against simulated services, with one test on the real
 * Linux backend. The fixture sets up two displays of unlike scale, each with a picture. Tests add
 * windows, freeze, and pass the frozen result to windowStill, so a window has to be added before
 * the freeze to be found. Frames are in points with y up, pictures in pixels with y down; the
 * expected rectangles follow from that flip and the display's scale. The cursor tests swap the
 * pictures for a plain fill.
 */
#include "Platform/ScreenCapture.h"
#include "Platform/CaptureImages.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

using platform::CaptureFailure;
using platform::CaptureWindow;
using platform::FreezeOptions;
using platform::WindowStillOptions;

// Every pixel differs from its neighbours, so a picture cut one pixel off shows.
QImage numberedPixels(int width, int height) {
    // The three channels together hold the whole position: red and green take the low bytes of x
    // and y, blue takes x / 256 in its high four bits and y / 256 in its low four. Pixel (300,
    // 700) becomes (44, 188, 18). Colours stay unique up to 4096 × 4096; a larger picture would
    // repeat them.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // RGB32 stores a pixel as one 32-bit QRgb, which is what lets a scan line be written as an
        // array of them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256);
    }
    return image;
}

// A 1440 × 900 pt display at 2× and, to its right and 200 pt higher up, a 1280 × 720 one at 1×
// (its top edge at y = 920 in screen space).
class ScreenCaptureTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        platform::Screen second;
        second.id = "2";
        second.frame = QRectF(1440, 200, 1280, 720);
        second.visibleFrame = second.frame;
        second.scale = 1.0;
        sim.screens->list.push_back(second);
        // A picture's size has to be its display's frame times the scale, here 1440 × 2 by 900 ×
        // 2, or the cuts expected below would not match the points.
        sim.screenCapture->images["1"] = numberedPixels(2880, 1800);
        sim.screenCapture->images["2"] = numberedPixels(1280, 720);
        sim.permissions->setScreenCaptureAllowed(true);
    }

    // `frame` is the window without its decorations, which windowStill adds on request. The order
    // of the calls is the stacking order, front first.
    void addWindow(quint64 id, qint64 pid, QRectF frame, QMarginsF decorations = {}) {
        platform::sim::SimWindows::Window window;
        window.id = id;
        window.pid = pid;
        window.title = QString("Janela %1").arg(id);
        window.frame = frame;
        window.decorations = decorations;
        sim.windows->windows.push_back(window);
    }

    // A failed freeze is recorded and gives back an empty set of screens. ASSERT_TRUE would not
    // compile here, as it returns without a value.
    platform::FrozenScreens freeze(bool cursor = false) {
        auto frozen = sim.screenCapture->freeze(FreezeOptions{cursor});
        EXPECT_TRUE(frozen) << frozen.message.toStdString();
        return frozen ? *frozen : platform::FrozenScreens{};
    }

    platform::ScreenCapture& capture() { return *sim.screenCapture; }
};

// `pixels` is the cut within the display's picture, y down from its top; `captured` is the same
// area in screen space, y up. They depart from `frame` when the window is decorated, clipped by
// the display or widened to whole pixels.
struct WindowCut {
    const char* name;
    QRectF frame;
    QMarginsF decorations;
    bool includeDecorations;
    QString display;
    QRect pixels;
    QRectF captured;
};

// The display is chosen by area in points, not pixels: the window across both has 100 × 100 points
// on the first and 200 × 100 on the second, so the second wins, although at 2× the first would
// show more pixels of it (200 × 200 against 200 × 100).
TEST_F(ScreenCaptureTest, AWindowStillIsThePartOfItsDisplaysStillUnderItsFrame) {
    // In the first case the window's top is at 200 + 100, so its first pixel row is (900 − 300) ×
    // 2 = 1200. With decorations the frame grows down by 3 and up by 20, putting the top at 320
    // and the row at 1160. In the fractional case x runs from pixel 20.6 to 220.6, widened to 20
    // and 221, hence 201 pixels or 100.5 points. The second display counts rows from its top at
    // 920: 920 − 400 = 520.
    const WindowCut cases[] = {
        {"inside a 2x display",
         QRectF(100, 200, 300, 100),
         {},
         false,
         "1",
         QRect(200, 1200, 600, 200),
         QRectF(100, 200, 300, 100)},
        {"with its title bar and borders", QRectF(100, 200, 300, 100), QMarginsF(2, 20, 2, 3), true, "1",
         QRect(196, 1160, 608, 246), QRectF(98, 197, 304, 123)},
        {"decorations left out unless asked", QRectF(100, 200, 300, 100), QMarginsF(2, 20, 2, 3), false, "1",
         QRect(200, 1200, 600, 200), QRectF(100, 200, 300, 100)},
        {"sticking out of the left edge",
         QRectF(-50, 100, 200, 100),
         {},
         false,
         "1",
         QRect(0, 1400, 300, 200),
         QRectF(0, 100, 150, 100)},
        {"fractional points widen to whole pixels",
         QRectF(10.3, 179.3, 100, 50),
         {},
         false,
         "1",
         QRect(20, 1341, 201, 101),
         QRectF(10, 179, 100.5, 50.5)},
        {"on the raised second display",
         QRectF(1500, 300, 200, 100),
         {},
         false,
         "2",
         QRect(60, 520, 200, 100),
         QRectF(1500, 300, 200, 100)},
        {"across both, on the one showing more of it",
         QRectF(1340, 400, 300, 100),
         {},
         false,
         "2",
         QRect(0, 420, 200, 100),
         QRectF(1440, 400, 200, 100)},
    };
    // Ids follow the table from 10, and the second loop restarts there to meet the same windows.
    quint64 id = 10;
    for (const WindowCut& c : cases)
        addWindow(id++, 77, c.frame, c.decorations);
    const platform::FrozenScreens frozen = freeze();

    id = 10;
    for (const WindowCut& c : cases) {
        SCOPED_TRACE(c.name);
        const auto still = capture().windowStill(frozen, id++, WindowStillOptions{c.includeDecorations});
        ASSERT_TRUE(still) << still.message.toStdString();
        EXPECT_EQ(still->image, sim.screenCapture->images[c.display].copy(c.pixels));
        EXPECT_EQ(still->pixelScale, c.display == "1" ? 2.0 : 1.0);
        EXPECT_EQ(still->frame, c.captured);
    }
}

TEST_F(ScreenCaptureTest, AWindowMissingFromTheFreezeOrOffEveryDisplayGivesAReason) {
    addWindow(10, 77, QRectF(5000, 5000, 100, 100));
    const platform::FrozenScreens frozen = freeze();
    addWindow(11, 77, QRectF(100, 100, 100, 100)); // opened after the freeze

    // This window is in the freeze but touches no display, which is a plain failure; the one added
    // later is unknown to the freeze and counts as gone.
    const auto offScreen = capture().windowStill(frozen, 10, {});
    EXPECT_FALSE(offScreen);
    EXPECT_EQ(offScreen.failure, CaptureFailure::failed);
    EXPECT_FALSE(offScreen.message.isEmpty());
    const auto unknown = capture().windowStill(frozen, 11, {});
    EXPECT_FALSE(unknown);
    EXPECT_EQ(unknown.failure, CaptureFailure::windowGone);
}

TEST_F(ScreenCaptureTest, AFreezeHasOneStillPerDisplayInScreensOrderSizedInPixels) {
    // Without a picture of its own, a display is still frozen at frame times scale, filled with
    // the simulation's `fill` colour.
    sim.screenCapture->images.erase("2");
    const platform::FrozenScreens frozen = freeze();
    ASSERT_EQ(frozen.displays.size(), 2u);
    EXPECT_EQ(frozen.displays[0].display.id, "1");
    EXPECT_EQ(frozen.displays[0].image, sim.screenCapture->images["1"]);
    EXPECT_EQ(frozen.displays[1].display.id, "2");
    EXPECT_EQ(frozen.displays[1].display.frame, QRectF(1440, 200, 1280, 720));
    EXPECT_EQ(frozen.displays[1].image.size(), QSize(1280, 720));
    EXPECT_EQ(frozen.displays[1].image.pixel(640, 360), sim.screenCapture->fill.rgb());
}

TEST_F(ScreenCaptureTest, TheContentListsOtherApplicationsWindowsFrontToBack) {
    addWindow(10, 77, QRectF(0, 0, 100, 100));
    // This window carries the application's own process id, so the listing leaves it out.
    addWindow(11, sim.appInfo->pid, QRectF(0, 0, 100, 100));
    addWindow(12, 78, QRectF(0, 0, 100, 100), QMarginsF(1, 22, 1, 1));
    // Applies to window 12, the last one added: being off screen does not remove it from the list,
    // it is just marked so.
    sim.windows->windows.back().onScreen = false;

    const auto content = capture().shareableContent();
    ASSERT_TRUE(content);
    ASSERT_EQ(content->displays.size(), 2u);
    EXPECT_EQ(content->displays[0].pixelScale, 2.0);
    ASSERT_EQ(content->windows.size(), 2u);
    EXPECT_EQ(content->windows[0].id, 10u);
    EXPECT_EQ(content->windows[1].id, 12u);
    EXPECT_EQ(content->windows[1].decorations, QMarginsF(1, 22, 1, 1));
    EXPECT_FALSE(content->windows[1].onScreen);
}

TEST_F(ScreenCaptureTest, CapturingWithoutPermissionOrWhenItFailsReportsWhy) {
    sim.permissions->setScreenCaptureAllowed(false);
    const auto refused = sim.screenCapture->freeze({});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.failure, CaptureFailure::notPermitted);
    EXPECT_EQ(capture().shareableContent().failure, CaptureFailure::notPermitted);
    // A refused attempt is not counted as a freeze.
    EXPECT_EQ(sim.screenCapture->freezes, 0);

    sim.permissions->setScreenCaptureAllowed(true);
    sim.screenCapture->nextFailure = {CaptureFailure::failed, "falhou"};
    const auto failed = sim.screenCapture->freeze({});
    EXPECT_EQ(failed.failure, CaptureFailure::failed);
    EXPECT_EQ(failed.message, "falhou");
    EXPECT_TRUE(sim.screenCapture->freeze({})) << "a scripted failure happens once";

    // Permission is still granted here, so the empty display list alone causes this failure.
    sim.screens->list.clear();
    EXPECT_EQ(sim.screenCapture->freeze({}).failure, CaptureFailure::noDisplay);
}

// These suites run offscreen, where the real backend has no X server to read.
TEST_F(ScreenCaptureTest, WithoutAnXServerTheRealCaptureFailsWithNoDisplayAndSaysSoOnce) {
    platform::linuxbackend::LinuxScreenCapture real(sim.screens, sim.ownWindows, sim.log, {});
    const auto frozen = real.freeze({});
    EXPECT_FALSE(frozen);
    EXPECT_EQ(frozen.failure, CaptureFailure::noDisplay);
    EXPECT_FALSE(frozen.message.isEmpty());
    EXPECT_EQ(real.shareableContent().failure, CaptureFailure::noDisplay);
    // Both calls above fail for the same reason, yet they leave a single line in the log.
    EXPECT_EQ(sim.log->lines.size(), 1);
}

// An 8 × 8 cursor, transparent but for a green hot spot at (3, 2) and a red pixel beside it.
class CursorTest : public ScreenCaptureTest {
protected:
    void SetUp() override {
        ScreenCaptureTest::SetUp();
        // Has to follow the base set-up, which fills in the pictures. Without them both displays
        // are one flat colour, and any other colour in a freeze comes from the cursor.
        sim.screenCapture->images.clear();
        QImage cursor(8, 8, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it is cleared before the two opaque pixels
        // are set.
        cursor.fill(Qt::transparent);
        cursor.setPixel(3, 2, qRgb(0, 255, 0));
        cursor.setPixel(4, 2, qRgb(255, 0, 0));
        sim.screenCapture->cursorImage = cursor;
        sim.screenCapture->cursorHotspot = QPoint(3, 2);
    }
    QRgb fill() const { return sim.screenCapture->fill.rgb(); }
};

TEST_F(CursorTest, TheCursorsHotSpotLandsOnThePointerOnlyWhenAsked) {
    sim.screens->pointer = QPointF(100.5, 800); // pixel (201, 200) of the 2x display
    const platform::FrozenScreens with = freeze(true);
    EXPECT_EQ(with.displays[0].image.pixel(201, 200), qRgb(0, 255, 0));
    // The red pixel is one display pixel to the right even at 2×, so the cursor picture is drawn
    // pixel for pixel, not scaled.
    EXPECT_EQ(with.displays[0].image.pixel(202, 200), qRgb(255, 0, 0));
    EXPECT_EQ(with.displays[0].image.pixel(200, 200), fill()) << "transparent cursor pixels show the screen";
    EXPECT_EQ(with.displays[1].image.pixel(0, 0), fill());

    const platform::FrozenScreens without = freeze(false);
    EXPECT_EQ(without.displays[0].image.pixel(201, 200), fill());
    EXPECT_EQ(without.displays[0].image.pixel(202, 200), fill());
}

TEST_F(CursorTest, ACursorOnTheBorderIsDrawnOnBothDisplays) {
    // The hot spot on the last pixel column of the 2x display; the red pixel beside it falls on
    // the first column of the second display, 420 pixels below its top.
    sim.screens->pointer = QPointF(1439.75, 500);
    const platform::FrozenScreens frozen = freeze(true);
    // The pointer falls at 1439.75 × 2 = 2879.5, in column 2879, and row (900 − 500) × 2 = 800.
    EXPECT_EQ(frozen.displays[0].image.pixel(2879, 800), qRgb(0, 255, 0));
    // Seen from the second display the pointer is at x = −0.25, which must round down to column
    // −1. Rounding towards zero would put the hot spot in column 0 and the red pixel in column 1.
    EXPECT_EQ(frozen.displays[1].image.pixel(0, 420), qRgb(255, 0, 0));
    EXPECT_EQ(frozen.displays[1].image.pixel(1, 420), fill());
}

TEST_F(ScreenCaptureTest, AStreamKeepsAtMostItsQueueDepthWaitingAndNothingAfterItStops) {
    platform::StreamOptions options;
    options.displayId = "2";
    options.pixelSize = QSize(64, 36);
    options.queueDepth = 6;
    std::vector<double> taken;
    auto started = sim.screenCapture->startStream(
        options, sim.scheduler->serialQueue("frames"),
        [&](const platform::StreamFrame& frame) { taken.push_back(frame.time); });
    ASSERT_TRUE(started);
    auto& stream = *sim.screenCapture->streams.back();
    // The frame queue runs when the scheduler is drained, so all eight frames arrive with none
    // taken: six wait and two are dropped.
    for (int i = 0; i < 8; ++i)
        stream.pushFilled(Qt::red, i);
    EXPECT_EQ(stream.droppedFrames(), 2);
    sim.scheduler->drain();
    // The frames kept are the oldest; those arriving at a full queue are the ones lost.
    EXPECT_EQ(taken, (std::vector<double>{0, 1, 2, 3, 4, 5}));

    // Draining made room again, so this frame is accepted and still waiting when the stream stops.
    EXPECT_TRUE(stream.pushFilled(Qt::red, 10));
    (*started)->stop();
    EXPECT_FALSE(stream.pushFilled(Qt::red, 11));
    sim.scheduler->drain();
    // What was handed over before the stop still arrives.
    EXPECT_EQ(taken.back(), 10);
    EXPECT_EQ(sim.screenCapture->runningStreams(), 0);

    // No display has this id, so no stream starts.
    options.displayId = "9";
    EXPECT_EQ(sim.screenCapture->startStream(options, sim.scheduler->serialQueue("frames"), {}).failure,
              CaptureFailure::noDisplay);
}

} // namespace
} // namespace orbel
