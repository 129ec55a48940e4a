/*
 * Checks how the loupe finds the square of screen it magnifies and how it keeps a capture stream,
 * the pointer and its disc in step. loupeSource turns a pointer position into a source square;
 * Loupe opens a stream, narrows it to the area around that square and shows the disc once a frame
 * has arrived. Opening and frame delivery are queued, so tests drain the scheduler after toggle or
 * push, while pointer moves are noticed when time is advanced.
 */
#include "PresentationKit/Loupe.h"
#include "PresentationKit/LoupeGeometry.h"
#include "PresentationKit/OverlayPanel.h"

#include "OrbelCore/AppContext.h"
#include "tests/support/SimTest.h"

namespace orbel::presentation::test {

struct SourceCase {
    const char* name;
    QPointF point;
    double diameter;
    double zoom;
    // Measured from the screen's own top left corner with y down, unlike point, which is in global
    // coordinates with y up.
    QRectF source;
};

TEST(LoupeGeometryTest, CentresTheSquareOnThePointAndStopsItAtTheEdges) {
    const QRectF screen(0, 0, 1440, 900);
    const std::vector<SourceCase> cases{
        {"middle, defaults", {720, 450}, 280, 2, QRectF(650, 380, 140, 140)},
        {"zoom 4, diameter 400", {720, 450}, 400, 4, QRectF(670, 400, 100, 100)},
        {"left bottom corner", {10, 5}, 280, 2, QRectF(0, 760, 140, 140)},
        {"right top corner", {1439, 899}, 280, 2, QRectF(1300, 0, 140, 140)},
        // Screen space is y up: 100 points above the bottom is 800 points below the top.
        {"near the bottom", {720, 100}, 200, 2, QRectF(670, 750, 100, 100)},
    };
    // The side is diameter / zoom: 280 / 2 = 140. At (720, 450) the square starts at 720 − 70 =
    // 650 and 900 − 450 − 70 = 380. At (10, 5) that would be −60 and 825, so it is held at 0 and
    // 900 − 140 = 760.
    for (const SourceCase& c : cases)
        EXPECT_EQ(loupeSource(c.point, screen, c.diameter, c.zoom), c.source) << c.name;
    const QRectF second(1440, 0, 1920, 1080);
    // On the second screen x is 1500 − 1440 = 60, less 70, held at 0; y is 1080 − 1000 − 70 = 10.
    EXPECT_EQ(loupeSource({1500, 1000}, second, 280, 2), QRectF(0, 10, 140, 140));
}

class LoupeTest : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setScreenCaptureAllowed(true);
        loupe = std::make_unique<Loupe>(context().toast());
        loupe->onStateChange = [this] { ++stateChanges; };
    }
    void TearDown() override {
        // The loupe was built from the context's toast, so it goes before the base fixture is torn
        // down.
        loupe.reset();
        SimTest::TearDown();
    }
    static QImage filled(const QSize& size, const QColor& colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }
    QImage disc() const { return loupe->panel()->grab().toImage(); }
    QPointF discCentre() const { return sim.ownWindows->record(loupe->panel())->frame.center(); }

    std::unique_ptr<Loupe> loupe;
    int stateChanges = 0;
};

TEST_F(LoupeTest, OpensOnceWithAStreamOfTheScreenAndClosesWithOneStateChange) {
    loupe->toggle();
    // A toggle while the start is pending neither opens a second stream nor cancels the first;
    // stop does cancel, as AStopDuringTheStartShowsNothing shows.
    loupe->toggle();
    EXPECT_TRUE(loupe->isStarting());
    sim.scheduler->drain();
    ASSERT_EQ(sim.screenCapture->streams.size(), 1u);
    const platform::StreamOptions& options = sim.screenCapture->streams[0]->options;
    EXPECT_EQ(options.displayId, "1");
    // 1440 × 900 points at 2 pixels a point.
    EXPECT_EQ(options.pixelSize, QSize(2880, 1800));
    EXPECT_EQ(options.framesPerSecond, 30);
    EXPECT_TRUE(loupe->isOn());
    EXPECT_EQ(stateChanges, 1);
    // The disc shows with the first frame, so no frame holds the disc itself.
    EXPECT_FALSE(sim.ownWindows->record(loupe->panel())->visible);
    sim.screenCapture->streams[0]->pushFilled(Qt::red, 1);
    sim.scheduler->drain();
    EXPECT_TRUE(sim.ownWindows->record(loupe->panel())->visible);

    loupe->toggle();
    EXPECT_FALSE(loupe->isOn());
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(sim.screenCapture->runningStreams(), 0);
    EXPECT_FALSE(sim.ownWindows->record(loupe->panel())->visible);
}

TEST_F(LoupeTest, WithoutScreenCapturePermissionNothingOpens) {
    sim.permissions->setScreenCaptureAllowed(false);
    loupe->toggle();
    sim.scheduler->drain();
    EXPECT_FALSE(loupe->isOn());
    EXPECT_FALSE(loupe->isStarting());
    EXPECT_EQ(stateChanges, 0);
    EXPECT_TRUE(sim.screenCapture->streams.empty());
}

TEST_F(LoupeTest, AStopDuringTheStartShowsNothing) {
    loupe->toggle();
    // The start is still queued here, so stop has to call it off; since the loupe was never on, no
    // state change is told.
    loupe->stop();
    sim.scheduler->drain();
    EXPECT_FALSE(loupe->isOn());
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(sim.screenCapture->runningStreams(), 0);
}

TEST_F(LoupeTest, ShowsTheLatestFrameAroundThePointer) {
    sim.screens->pointer = QPointF(720, 450);
    loupe->toggle();
    sim.scheduler->drain();
    EXPECT_TRUE(loupe->frame().isNull());
    sim.screenCapture->streams[0]->pushFilled(Qt::red, 1);
    sim.scheduler->drain();
    ASSERT_FALSE(loupe->frame().isNull());
    EXPECT_EQ(loupe->frame().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(loupe->source(), QRectF(650, 380, 140, 140));

    sim.screens->pointer = QPointF(5, 5);
    sim.scheduler->advance(platform::Duration(0.05));
    EXPECT_EQ(loupe->source(), QRectF(0, 760, 140, 140));

    // Closing and opening again starts black.
    loupe->toggle();
    loupe->toggle();
    sim.scheduler->drain();
    EXPECT_TRUE(loupe->frame().isNull());
}

TEST_F(LoupeTest, ReadsOnlyTheDiscsSquareAndDrawsAFocusedFrameWhereItLies) {
    sim.screens->pointer = QPointF(720, 450);
    loupe->toggle();
    sim.scheduler->drain();
    ASSERT_EQ(sim.screenCapture->streams.size(), 1u);
    platform::sim::SimFrameStream& stream = *sim.screenCapture->streams[0];
    // The shown square (650, 380, 140 × 140) with half of it to spare all round.
    EXPECT_EQ(stream.focused, QRectF(580, 310, 280, 280));

    // A frame of just that area, at the screen's 2 pixels a point: red where the square lies.
    const QRect area(1160, 620, 560, 560);
    QImage focused(area.size(), QImage::Format_RGB32);
    focused.fill(Qt::blue);
    // The square lies 70 points inside the area, which is 140 pixels, and spans 140 points, or 280
    // pixels, so the red runs from 140 to 419.
    for (int y = 140; y < 420; ++y)
        for (int x = 140; x < 420; ++x)
            focused.setPixelColor(x, y, Qt::red);
    stream.push(focused, 1, area);
    sim.scheduler->drain();
    ASSERT_TRUE(loupe->follower().isFollowing());
    for (const QPoint at : {QPoint(140, 140), QPoint(40, 140), QPoint(140, 240)})
        EXPECT_EQ(disc().pixelColor(at), QColor(Qt::red)) << at.x() << "," << at.y();

    // A move the frame still holds: the disc follows at once.
    sim.screens->pointer = QPointF(760, 430);
    // The new square (690, 400, 140 × 140) lies inside the 580 to 860 by 310 to 590 that the frame
    // covers. The disc's centre then falls on frame pixel (360, 320), still red.
    sim.scheduler->advance(platform::Duration(0.05));
    EXPECT_EQ(discCentre(), QPointF(760, 430));
    EXPECT_EQ(disc().pixelColor(140, 140), QColor(Qt::red));
}

TEST_F(LoupeTest, AfterAJumpTheDiscFirstShowsThePixelsOfTheNewPlace) {
    sim.screens->pointer = QPointF(720, 450);
    loupe->toggle();
    sim.scheduler->drain();
    platform::sim::SimFrameStream& stream = *sim.screenCapture->streams[0];
    stream.push(filled(QSize(560, 560), Qt::red), 1, QRect(1160, 620, 560, 560));
    sim.scheduler->drain();
    ASSERT_TRUE(loupe->follower().isFollowing());

    // Past what the last frame holds: the stream is asked for the new place at once, while the
    // disc stays where it is, showing what lies there, since a disc already covering the new
    // place would keep it from being read.
    sim.screens->pointer = QPointF(5, 5);
    sim.scheduler->advance(platform::Duration(0.05));
    // The new square (0, 760, 140 × 140) with 70 to spare on each side, not cut at the screen's
    // edges here. Cut to the screen it is (0, 690, 210 × 210), which at 2 pixels a point gives the
    // 420-pixel frame pushed below.
    EXPECT_EQ(stream.focused, QRectF(-70, 690, 280, 280));
    EXPECT_EQ(discCentre(), QPointF(720, 450));
    EXPECT_EQ(disc().pixelColor(140, 140), QColor(Qt::red));

    // The frame of the new place (its focus cut to the screen's pixels) brings the disc there.
    stream.push(filled(QSize(420, 420), Qt::green), 2, QRect(0, 1380, 420, 420));
    sim.scheduler->drain();
    EXPECT_EQ(discCentre(), QPointF(5, 5));
    EXPECT_EQ(loupe->source(), QRectF(0, 760, 140, 140));
    EXPECT_EQ(disc().pixelColor(140, 140), QColor(Qt::green));
}

TEST_F(LoupeTest, MovingToAnotherScreenRestartsTheStreamThere) {
    platform::Screen second;
    second.id = "2";
    second.frame = QRectF(1440, 0, 1920, 1080);
    second.visibleFrame = second.frame;
    sim.screens->list.push_back(second);
    loupe->toggle();
    sim.scheduler->drain();
    sim.screenCapture->streams[0]->pushFilled(Qt::red, 1);
    sim.scheduler->drain();
    sim.screens->pointer = QPointF(2000, 500);
    // The advance lets the loupe notice the pointer's new screen; the drain then completes the
    // opening of the second stream.
    sim.scheduler->advance(platform::Duration(0.05));
    sim.scheduler->drain();
    ASSERT_EQ(sim.screenCapture->streams.size(), 2u);
    EXPECT_FALSE(sim.screenCapture->streams[0]->running());
    EXPECT_EQ(sim.screenCapture->streams[1]->options.displayId, "2");
    EXPECT_TRUE(loupe->isOn());
    // Changing streams does not count as going off and on, so onStateChange is not called again.
    EXPECT_EQ(stateChanges, 1);
}

} // namespace orbel::presentation::test
