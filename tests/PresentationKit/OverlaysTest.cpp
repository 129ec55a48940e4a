/*
 * Checks the overlay windows through what they leave in SimOwnWindows, their frames, traits and
 * visibility, and through grabbed pixels. CursorFollower moves a panel with the pointer and
 * reports moves, screen changes and refreshes, with CursorHalo as its host here; click ripples
 * recycle their panels, and the desktop cover keeps one panel for each screen. Simulated time
 * drives the ripples and the follower, while the cover waits for a screen notification or for
 * queued picture reads to be drained.
 */
#include "PresentationKit/ClickRipples.h"
#include "PresentationKit/CursorFollower.h"
#include "PresentationKit/CursorHalo.h"
#include "PresentationKit/DesktopCover.h"
#include "PresentationKit/OverlayPanel.h"

#include "tests/support/SimTest.h"

namespace orbel::presentation::test {

class OverlaysTest : public orbel::test::SimTest {
protected:
    const platform::sim::SimOwnWindows::Record& record(QWidget* window) const {
        return *sim.ownWindows->record(window);
    }
    void addSecondScreen(int refreshRate) {
        platform::Screen second;
        second.id = "2";
        second.frame = QRectF(1440, 0, 1920, 1080);
        second.visibleFrame = second.frame;
        second.maxRefreshRate = refreshRate;
        // Changes the list without telling anyone; a cover that is already running needs
        // notifyChanged after this.
        sim.screens->list.push_back(second);
    }
};

TEST_F(OverlaysTest, OverlaysNeverTakeFocusOrClicksAndShowOnEveryDesktop) {
    OverlayPanel panel;
    const platform::WindowTraits& traits = record(&panel).traits;
    EXPECT_TRUE(traits.clickThrough);
    EXPECT_TRUE(traits.nonActivating);
    EXPECT_TRUE(traits.allDesktops);
    EXPECT_EQ(traits.level, platform::WindowLevel::screenSaver);
    EXPECT_FALSE(traits.titled);
}

TEST_F(OverlaysTest, RipplesReuseAtMostSixIdlePanels) {
    ClickRipples ripples;
    for (int i = 0; i < 10; ++i)
        ripples.show(QPointF(100 + i, 100), i % 2 == 1);
    // No time passes between the clicks, so no panel is idle yet and each click makes its own.
    EXPECT_EQ(ripples.panelsMade(), 10);
    EXPECT_EQ(ripples.busyCount(), 10u);
    sim.scheduler->advance(platform::Duration(0.55));
    EXPECT_EQ(ripples.busyCount(), 0u);
    // All ten have finished, but the pool keeps no more than its limit of six; the other four are
    // let go.
    EXPECT_EQ(ripples.idleCount(), ClickRipples::kPoolLimit);

    // The next clicks take idle panels instead of making new ones.
    ripples.show(QPointF(300, 300), false);
    ripples.show(QPointF(400, 300), true);
    // panelsMade is a running total, so it stays at ten even after some panels were let go. Both
    // values of the second argument draw on the same pool: 6 − 2 = 4.
    EXPECT_EQ(ripples.panelsMade(), 10);
    EXPECT_EQ(ripples.idleCount(), 4u);
}

TEST_F(OverlaysTest, ARippleIsCentredOnTheClickAndGoneAfterHalfASecond) {
    ClickRipples ripples;
    ripples.show(QPointF(500, 400), false);
    sim.scheduler->advance(platform::Duration(0.1));
    const auto shown = [&] {
        std::vector<QRectF> frames;
        for (const auto& window : sim.ownWindows->windows())
            if (window.visible)
                frames.push_back(sim.ownWindows->frame(window.widget));
        return frames;
    };
    EXPECT_EQ(shown(), std::vector<QRectF>{QRectF(462, 362, 76, 76)});
    sim.scheduler->advance(platform::Duration(0.5));
    EXPECT_TRUE(shown().empty());
}

TEST_F(OverlaysTest, FollowerMovesOnlyWhenThePointerMovesAndTellsScreenChangesFirst) {
    addSecondScreen(120);
    CursorHalo halo;
    CursorFollower& follower = halo.follower();
    QStringList events;
    follower.onMove = [&](const QPointF& point, const platform::Screen& screen) {
        events << QString("move %1,%2 on %3").arg(point.x()).arg(point.y()).arg(screen.id);
    };
    follower.onScreenChange = [&](const platform::Screen& screen) { events << "screen " + screen.id; };
    sim.screens->pointer = QPointF(100, 100);
    follower.start();
    // Starting twice must not add a second panel or repeat the first move.
    follower.start();
    EXPECT_EQ(sim.ownWindows->windows().size(), 1u);
    EXPECT_EQ(follower.framesPerSecond(), 60);
    // In place right after start, before any time has passed: 100 − 32 = 68.
    EXPECT_EQ(sim.ownWindows->frame(follower.panel()), QRectF(68, 68, 64, 64));

    sim.scheduler->advance(platform::Duration(0.2));
    // 0.2 seconds at 60 a second hold about a dozen refreshes, yet the resting pointer is told
    // once. The screen it started on is not told as a change.
    EXPECT_EQ(events, QStringList{"move 100,100 on 1"});

    sim.screens->pointer = QPointF(2000, 500);
    // Just over one refresh at 60 a second (about 0.0167), enough to notice the move.
    sim.scheduler->advance(platform::Duration(0.02));
    EXPECT_EQ(events, (QStringList{"move 100,100 on 1", "screen 2", "move 2000,500 on 2"}));
    EXPECT_EQ(follower.framesPerSecond(), 120);
    EXPECT_EQ(sim.ownWindows->frame(follower.panel()), QRectF(1968, 468, 64, 64));

    follower.stop();
    EXPECT_FALSE(record(follower.panel()).visible);
    sim.screens->pointer = QPointF(10, 10);
    sim.scheduler->advance(platform::Duration(0.1));
    EXPECT_EQ(events.size(), 3);
}

TEST_F(OverlaysTest, FollowerTellsEveryRefreshAfterItsMove) {
    CursorHalo halo;
    CursorFollower& follower = halo.follower();
    QStringList events;
    follower.onMove = [&](const QPointF& point, const platform::Screen&) {
        events << QString("move %1,%2").arg(point.x()).arg(point.y());
    };
    follower.onRefresh = [&] { events << "refresh"; };
    sim.screens->pointer = QPointF(100, 100);
    follower.start();
    // start does a first refresh itself, without waiting for the scheduler.
    EXPECT_EQ(events, (QStringList{"move 100,100", "refresh"}));

    // A refresh with the pointer resting is told too; a move comes before its refresh.
    sim.scheduler->advance(platform::Duration(0.017));
    sim.screens->pointer = QPointF(110, 100);
    // Each step of 0.017 seconds holds one refresh at 60 a second; a longer step would add more to
    // the list.
    sim.scheduler->advance(platform::Duration(0.017));
    EXPECT_EQ(events, (QStringList{"move 100,100", "refresh", "refresh", "move 110,100", "refresh"}));

    follower.stop();
    sim.scheduler->advance(platform::Duration(0.1));
    EXPECT_EQ(events.size(), 5);
}

TEST_F(OverlaysTest, HaloKeepsOnlyItsRingWithoutACompositor) {
    sim.ownWindows->translucency = false;
    // A halo takes its mask from the setting at construction: switching translucency on afterwards
    // leaves this one with its hole.
    CursorHalo opaque;
    sim.ownWindows->translucency = true;
    CursorHalo translucent;
    const QPoint centre(CursorHalo::kSize / 2, CursorHalo::kSize / 2);
    EXPECT_FALSE(opaque.follower().panel()->mask().contains(centre));
    EXPECT_TRUE(translucent.follower().panel()->mask().contains(centre));
    // x = 4 at mid height lies on the ring near the left edge, which remains when the middle is
    // cut out.
    EXPECT_TRUE(opaque.follower().panel()->mask().contains(QPoint(4, CursorHalo::kSize / 2)));
}

TEST_F(OverlaysTest, DesktopCoverCoversEveryScreenBelowWindowsAndFollowsNewScreens) {
    DesktopCover cover;
    cover.start();
    ASSERT_EQ(cover.panels().size(), 1u);
    EXPECT_EQ(record(cover.panels()[0].get()).traits.level, platform::WindowLevel::belowWindows);
    EXPECT_EQ(sim.ownWindows->frame(cover.panels()[0].get()), QRectF(0, 0, 1440, 900));

    addSecondScreen(60);
    sim.screens->notifyChanged();
    EXPECT_EQ(cover.panels().size(), 2u);

    cover.stop();
    EXPECT_TRUE(cover.panels().empty());
    sim.screens->list.pop_back();
    // A stopped cover must ignore screen changes, or panels would return with the cover off.
    sim.screens->notifyChanged();
    EXPECT_TRUE(cover.panels().empty());
}

TEST_F(OverlaysTest, DesktopCoverShowsEachScreensDesktopPictureAndGreyWhereThereIsNone) {
    QImage picture(1440, 900, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 90));
    sim.workspace->desktopPictures["1"] = picture;
    addSecondScreen(60);
    DesktopCover cover;
    cover.start();
    ASSERT_EQ(cover.panels().size(), 2u);
    const auto centre = [](QWidget* panel) {
        const QImage shown = panel->grab().toImage();
        return shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    const QColor kGrey(31, 31, 31);
    // Grey until the pictures have been read.
    EXPECT_EQ(centre(cover.panels()[0].get()), kGrey);
    sim.scheduler->drain();
    EXPECT_EQ(centre(cover.panels()[0].get()), QColor(200, 40, 90));
    EXPECT_EQ(centre(cover.panels()[1].get()), kGrey) << "a screen without a picture keeps the grey cover";
}

TEST_F(OverlaysTest, DesktopCoverDropsAPictureThatArrivesAfterItWasTakenDown) {
    QImage picture(1440, 900, QImage::Format_RGB32);
    picture.fill(Qt::red);
    sim.workspace->desktopPictures["1"] = picture;
    {
        DesktopCover gone;
        gone.start();
    }
    DesktopCover cover;
    cover.start();
    // The first start's picture arrives for panels that no longer exist; the one from the second
    // start has to reach the new panel.
    cover.stop();
    cover.start();
    // A single drain runs what is left from all three starts, including that of the destroyed
    // cover, which must not be touched any more.
    sim.scheduler->drain();
    ASSERT_EQ(cover.panels().size(), 1u);
    EXPECT_EQ(cover.panels()[0]->grab().toImage().pixelColor(10, 10), QColor(Qt::red));
}

} // namespace orbel::presentation::test
