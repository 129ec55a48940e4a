/*
 * Checks how the strip of captures at the screen's right edge slides, stacks, expires and makes
 * room. A capture added to the store reloads the controller, a changed setting is applied to it,
 * and a simulated pointer enters or leaves cards. Results are read back from the simulated
 * windows, the store and the controller's state. Slides, the collapse delay, the hover watch and
 * lifetimes stand still until the simulated clock is advanced, so the order of pointer, hover and
 * advance calls decides what a test proves.
 */
#include "Platform/YUpRect.h"
#include "VaralControllerFixture.h"
#include "VistrelKit/Shelves/ShelfController.h"
#include "VistrelKit/Shelves/ShelfLayout.h"

#include <ranges>

namespace orbel::vistrel::test {
namespace {

// The fixture's captures are 20 × 15 points: panels 190 high, like an 800 × 600 capture.
const QRectF kCollapsed(1332, 673, 254, 190);
// Expanded, the panel ends flush with the 1440-point screen: 1186 + 254. Collapsed, it starts at
// 1440 - 108 = 1332 and its other 146 points lie beyond the edge.
const QRectF kExpanded(1186, 673, 254, 190);

class VaralControllerTest : public VaralControllerFixture {};

TEST_F(VaralControllerTest, ANewCaptureSlidesInFromBeyondTheEdgeToItsPeek) {
    const auto item = added();
    ASSERT_NE(panelOf(item), nullptr);
    EXPECT_TRUE(isShown(item));
    // Shown already, but wholly off screen until the clock moves: 1332 + 254 = 1586, past the edge
    // at 1440.
    EXPECT_EQ(frameOf(item), kCollapsed.translated(254, 0));

    // Half of the 0.32 s slide: a card that jumped straight to its peek would fail here.
    advance(0.16);
    EXPECT_GT(frameOf(item).x(), kCollapsed.x());
    EXPECT_LT(frameOf(item).x(), kCollapsed.x() + 254);
    advance(0.18); // the slide lands at the first frame tick after its 0.32 s
    EXPECT_EQ(frameOf(item), kCollapsed);
    EXPECT_TRUE(sim.ownWindows->record(panelOf(item))->traits.mayGoOffScreen);
}

TEST_F(VaralControllerTest, AnOlderCardSlidesDownWhenANewOneArrives) {
    const auto older = added();
    advance(1);
    const auto newer = added();
    // Enough for the older card's move down, too short for the new card's slide; the 0.12 s that
    // follow make 0.34 s in all.
    advance(0.22);
    EXPECT_EQ(frameOf(older), kCollapsed.translated(0, -200)) << "190 high plus the gap of 10";
    EXPECT_NE(frameOf(newer), kCollapsed) << "the new card slides for 0.32 s";
    advance(0.12);
    EXPECT_EQ(frameOf(newer), kCollapsed);
}

TEST_F(VaralControllerTest, HoverSlidesTheCardOutAndLeavingItCollapsesIt) {
    const auto item = added();
    advance(1);
    enter(item);
    advance(0.22);
    EXPECT_EQ(frameOf(item), kExpanded);
    EXPECT_TRUE(controller->isHoverWatchRunning());

    // leave() puts the pointer far off, so the watch collapses the card within 0.25 s, before the
    // delay started by the leave event runs out.
    leave(item);
    advance(0.25); // the watch's next look
    EXPECT_FALSE(isExpanded(item));
    EXPECT_FALSE(controller->isHoverWatchRunning());
    advance(0.22);
    EXPECT_EQ(frameOf(item), kCollapsed);
}

TEST_F(VaralControllerTest, LeavingTheCardCollapsesItAfterTheDelayEvenNearItsEdge) {
    const auto item = added();
    advance(1);
    enter(item);
    advance(0.22);
    // Just beside the panel: the watch's margin keeps it out, the delayed collapse does not.
    sim.screens->pointer = QPointF(kExpanded.x() - 2, kExpanded.center().y());
    // Called directly, since leave() would move the pointer to where the watch collapses the card
    // first. The two checks put the end of the delay between 0.3 and 0.36 s.
    controller->hoverChanged(item, false);
    advance(0.3);
    EXPECT_TRUE(isExpanded(item));
    advance(0.06);
    EXPECT_FALSE(isExpanded(item));
}

TEST_F(VaralControllerTest, ThePointerComingBackWithinTheDelayKeepsTheCardOut) {
    const auto item = added();
    advance(1);
    enter(item);
    advance(0.22);
    controller->hoverChanged(item, false); // the pointer is still over the panel's frame
    // The delay has long run out by now, but the pointer at x = 1420 is inside 1186 to 1440, so
    // the card stays out.
    advance(1);
    EXPECT_TRUE(isExpanded(item));

    leave(item);
    advance(0.1);
    enter(item);
    advance(1);
    EXPECT_TRUE(isExpanded(item));
    EXPECT_EQ(frameOf(item), kExpanded);
}

TEST_F(VaralControllerTest, EnteringTheNextCardSwapsWhichOneIsOut) {
    const auto first = added();
    const auto second = added();
    advance(1);
    enter(first);
    advance(0.22);
    // No time passes between the two events, and the 0.22 s after them are shorter than the delay:
    // entering the second card is what sends the first one back.
    leave(first);
    enter(second);
    advance(0.22);
    EXPECT_TRUE(isExpanded(second));
    EXPECT_EQ(frameOf(second).x(), kExpanded.x());
    EXPECT_EQ(frameOf(first).x(), kCollapsed.x());
}

TEST_F(VaralControllerTest, HoverRestacksOnlyTheCardsGoingOutAndBack) {
    settings->set(setting::varalMaxItems, 30);
    std::vector<std::shared_ptr<CaptureItem>> items; // newest first
    for (int i = 0; i < 30; ++i)
        items.insert(items.begin(), added());
    advance(1);
    // A running total over all the panels; the loop compares differences, which leaves out the
    // restacking done while the cards arrived.
    const auto restacks = [&] {
        int count = 0;
        for (const auto& item : items) {
            const auto* record = sim.ownWindows->record(panelOf(item));
            count += record->orderFrontCount + record->orderBelowCount;
        }
        return count;
    };
    // The expected order from back to front: oldest to newest, with the card that is out moved to
    // the end. Null means that no card is out.
    const auto stackedAs = [&](const std::shared_ptr<CaptureItem>& front) {
        std::vector<QWidget*> order;
        for (const auto& item : items | std::views::reverse) {
            if (item != front)
                order.push_back(panelOf(item));
        }
        if (front)
            order.push_back(panelOf(front));
        return order;
    };
    ASSERT_EQ(sim.ownWindows->stackingOrder(), stackedAs(nullptr)) << "the newest in front";

    // The rows build on each other. Row 2 sends back the card that row 1 took out and brings
    // another forward, so 2 moves; row 3 enters a card already in front, so none; row 4 puts it
    // back.
    const struct {
        std::shared_ptr<CaptureItem> leaving;
        std::shared_ptr<CaptureItem> entering;
        int moves;
    } hovers[] = {
        {nullptr, items[10], 1}, {items[10], items[11], 2}, {nullptr, items[11], 0}, {items[11], nullptr, 1}};
    for (const auto& hover : hovers) {
        const int before = restacks();
        if (hover.leaving)
            leave(hover.leaving);
        if (hover.entering)
            enter(hover.entering);
        advance(0.5);
        EXPECT_EQ(restacks() - before, hover.moves);
        EXPECT_EQ(sim.ownWindows->stackingOrder(), stackedAs(hover.entering));
    }
}

TEST_F(VaralControllerTest, TheHoverWatchWaitsWhileAButtonIsHeld) {
    const auto item = added();
    advance(1);
    enter(item);
    advance(0.22);
    // Gone without a leave event (a drag out of the card), with the button down.
    sim.screens->pointer = QPointF(100, 100);
    // The two seconds hold several looks of the watch with the pointer far outside, so the held
    // button is what keeps the card out.
    sim.screens->buttonsPressed = true;
    advance(2);
    EXPECT_TRUE(isExpanded(item));

    sim.screens->buttonsPressed = false;
    advance(0.25);
    EXPECT_FALSE(isExpanded(item));
}

TEST_F(VaralControllerTest, TheWatchKeepsACardOutWhileThePointerIsWithinFourPoints) {
    const auto item = added();
    advance(1);
    enter(item);
    advance(0.22);
    // The margin is bracketed: at 1182.5 the card stays out, at 1181.5 it collapses at the next
    // look.
    sim.screens->pointer = QPointF(kExpanded.x() - 3.5, kExpanded.center().y());
    advance(1); // no leave event: only the watch looks
    EXPECT_TRUE(isExpanded(item));
    sim.screens->pointer = QPointF(kExpanded.x() - 4.5, kExpanded.center().y());
    advance(0.25);
    EXPECT_FALSE(isExpanded(item));
}

TEST_F(VaralControllerTest, ALifetimeCountsFromTheLastTimeThePointerLeftTheCard) {
    settings->set(setting::varalLifetime, qint64(10));
    const auto item = added();
    advance(5);
    enter(item);
    // By now the capture is 5 + 9 = 14 s old, past its lifetime of 10 s.
    advance(9);
    EXPECT_TRUE(inStore(item)) << "nothing expires under the pointer";
    advance(2);
    EXPECT_TRUE(inStore(item));

    leave(item);
    advance(9.9);
    EXPECT_TRUE(inStore(item));
    advance(0.4); // counted again from the collapse, at most one watch tick later
    EXPECT_FALSE(inStore(item));
    EXPECT_EQ(panelOf(item), nullptr);
}

TEST_F(VaralControllerTest, WithoutALifetimeNothingExpires) {
    const auto item = added();
    advance(24 * 3600);
    EXPECT_TRUE(inStore(item));
    EXPECT_FALSE(controller->hasLifetimeTimer(item->id()));
}

TEST_F(VaralControllerTest, ACaptureOpenInAnEditorOutlivesItsLifetimeUntilTheEditorCloses) {
    settings->set(setting::varalLifetime, qint64(10));
    const auto open = added();
    const auto other = added();
    auto hold = store->holdOpen(open->id());
    // added() moves the clock by a second, so the captures are now 12 and 11 s old, both past 10
    // s.
    advance(11);
    EXPECT_TRUE(inStore(open));
    EXPECT_FALSE(inStore(other));

    // The overdue removal happens within the release; the clock need not move.
    hold.release();
    EXPECT_FALSE(inStore(open));
}

TEST_F(VaralControllerTest, LoweringTheMaximumFromEightToThreeRemovesTheFiveOldest) {
    std::vector<std::shared_ptr<CaptureItem>> items;
    for (int i = 0; i < 8; ++i)
        items.push_back(added());
    advance(1);
    settings->set(setting::varalMaxItems, qint64(3));

    // The local list runs from oldest to newest and the store's from newest to oldest, hence 7, 6,
    // 5.
    EXPECT_EQ(store->items(), (VaralStore::Items{items[7], items[6], items[5]}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(panelOf(items[std::size_t(i)]), nullptr) << i;
    for (int i = 5; i < 8; ++i)
        EXPECT_TRUE(isShown(items[std::size_t(i)])) << i;
}

TEST_F(VaralControllerTest, AHiddenVaralShowsNoPanelYetItsCapturesStillExpire) {
    settings->set(setting::varalLifetime, qint64(10));
    const auto item = added();
    advance(1);
    settings->set(setting::varalHidden, true);
    EXPECT_FALSE(isShown(item));
    // 11 s after its arrival the capture is gone: its lifetime ran on behind the hidden strip.
    advance(10);
    EXPECT_FALSE(inStore(item));

    const auto later = added();
    EXPECT_FALSE(isShown(later));
    settings->set(setting::varalHidden, false);
    EXPECT_TRUE(isShown(later));
}

TEST_F(VaralControllerTest, WithThePointerSettingTheStripFollowsThePointerToAnotherScreen) {
    platform::Screen second = sim.screens->list.front();
    second.id = "2";
    second.frame = QRectF(1440, 0, 1920, 1080);
    second.visibleFrame = QRectF(1440, 0, 1920, 1080);
    sim.screens->list.push_back(second);
    settings->set(setting::varalScreen, VaralScreen::pointer);
    const auto first = added();
    advance(1);
    // The card stays on the left screen although another one adjoins its right edge.
    EXPECT_EQ(frameOf(first).x(), kCollapsed.x());

    sim.screens->pointer = QPointF(2000, 500);
    const auto next = added();
    advance(1);
    // The next capture brings the whole strip along, the older card included: 1440 + 1920 - 108 =
    // 3252.
    EXPECT_EQ(frameOf(next).x(), 1440 + 1920 - 108);
    EXPECT_EQ(frameOf(first).x(), 1440 + 1920 - 108);
}

TEST_F(VaralControllerTest, HidingAllTakesEveryPanelAndTimerDown) {
    settings->set(setting::varalLifetime, qint64(10));
    const auto item = added();
    advance(1);
    enter(item);
    // Fetched before hideAll(), after which panelOf() finds nothing; the window's record is looked
    // up with it below.
    const QPointer<QWidget> panel = panelOf(item);
    controller->hideAll();
    EXPECT_EQ(panelOf(item), nullptr);
    EXPECT_FALSE(controller->hasLifetimeTimer(item->id()));
    EXPECT_FALSE(controller->isHoverWatchRunning());
    EXPECT_FALSE(controller->ui().expandedID());
    EXPECT_FALSE(sim.ownWindows->record(panel)->visible);
    advance(60);
    EXPECT_TRUE(inStore(item)) << "no timer runs while the tool is stopped";

    controller->applySettings();
    EXPECT_TRUE(isShown(item));
}

TEST_F(VaralControllerTest, AFullVaralKeepsAboveTheFileShelfWhileItShows) {
    ShelfController shelf(*settings);
    // Connected before the shelf starts, so that a frame reported on starting reaches the strip
    // too. A shelf without files has no frame.
    QObject::connect(&shelf, &ShelfController::frameChanged, [&] { controller->keepClearOf(shelf.frame()); });
    shelf.start();
    std::vector<std::shared_ptr<CaptureItem>> items;
    for (int i = 0; i < 8; ++i)
        items.push_back(added());
    advance(1);
    // With y pointing up, the smallest y is a card's bottom edge, and the first item is the
    // oldest, which hangs lowest.
    const double lowest = platform::minY(frameOf(items.front()));
    // A precondition: cards that ended above the shelf anyway would pass the loop without having
    // moved.
    ASSERT_LT(lowest, 60 + ShelfLayout::kSmallestHeight) << "a full varal reaches the shelf's place";

    for (const int files : {1, 8}) {
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << home() + QString("/arquivo %1.txt").arg(i);
        shelf.add(paths);
        advance(1);
        ASSERT_TRUE(shelf.frame());
        // The shelf's tab, the part that peeks, is under no card.
        const QRectF tab(1440 - ShelfLayout::kPeek, shelf.frame()->y(), ShelfLayout::kPeek,
                         shelf.frame()->height());
        for (const auto& item : items)
            EXPECT_FALSE(frameOf(item).intersects(tab)) << files << " files";
        EXPECT_GE(platform::minY(frameOf(items.front())), platform::maxY(*shelf.frame()));
    }

    shelf.remove(shelf.files());
    advance(1);
    EXPECT_FALSE(shelf.frame());
    // With the last file gone, the strip takes back exactly the room it had before.
    EXPECT_EQ(platform::minY(frameOf(items.front())), lowest);
}

} // namespace
} // namespace orbel::vistrel::test
