/*
 * Feeds simulated key presses, trackpad gestures and application activations to the switcher, then
 * checks three things: whether the event was swallowed or passed on, which switches were posted,
 * and which counters moved. Each feature is turned on by setting its flag and then calling sync()
 * or syncFollow(), and the fixtures do this before each test. Switches are read as zero-based
 * pairs of from and to, and they pile up during a test. wait() separates events where the
 * switcher's decision depends on elapsed time, so the durations are part of what is tested.
 */
#include "SpacesFixture.h"

#include "SpacesKit/DockSwipe.h"

namespace orbel::spaces::test {

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Leaves type, hidType and motion at their defaults, which must describe a horizontal dock swipe
// for the switcher to take it. Phase 1 begins a swipe, 2 moves it, 4 ends it and 8 breaks it off.
platform::GestureEvent swipe(int phase, double progress = 0, double velocityX = 0) {
    platform::GestureEvent event;
    event.phase = phase;
    event.progress = progress;
    event.velocityX = velocityX;
    return event;
}

} // namespace

class SpaceSwitcherKeysTest : public SpacesTest {
protected:
    void SetUp() override {
        SpacesTest::SetUp();
        switcher().keyboardEnabled = true;
        switcher().sync();
    }
};

// The release has to be swallowed along with the press, or the application would see a key come up
// that never went down. Held-key repeats are swallowed too but do not switch again, so one press
// gives one pair.
TEST_F(SpaceSwitcherKeysTest, APressSwitchesAtOnceAndItsRepeatsAndReleaseAreSwallowed) {
    EXPECT_EQ(keyDown(kRightArrow), Disposition::swallow);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(keyDown(kRightArrow, kControl, true), Disposition::swallow);
    EXPECT_EQ(keyDown(kRightArrow, kControl, true), Disposition::swallow);
    EXPECT_EQ(keyUp(kRightArrow), Disposition::swallow);
    EXPECT_EQ(switches(), (Pairs{{0, 1}}));
    EXPECT_EQ(switcher().stats().switched, 1);
    EXPECT_TRUE(sim.inputMonitors->keyEventsReachingApp.empty());
    // The switch carries its gesture events: beginning and ending, each with its companion.
    EXPECT_EQ(sim.spaces->posted.at(0).gestures.size(), 4u);
    EXPECT_EQ(keyDown(kLeftArrow), Disposition::swallow);
    EXPECT_EQ(shown(), 0);
}

// With no Space further right, the key is given back whole: press and release both pass, which
// makes the two events the application receives.
TEST_F(SpaceSwitcherKeysTest, AtTheLastSpaceThePressAndItsReleaseReachTheDesktop) {
    sim.spaces->layOut(4, 3);
    EXPECT_EQ(keyDown(kRightArrow), Disposition::pass);
    EXPECT_EQ(keyUp(kRightArrow), Disposition::pass);
    EXPECT_TRUE(sim.spaces->posted.empty());
    EXPECT_EQ(switcher().stats().edge, 1);
    EXPECT_EQ(switcher().stats().switched, 0);
    EXPECT_EQ(sim.inputMonitors->keyEventsReachingApp.size(), 2u);
}

// The switcher must start from the Space the desktop reports and not from the one it last switched
// to, since the window manager can move in between.
TEST_F(SpaceSwitcherKeysTest, EachPressMovesOneFromTheSpaceTheDesktopLastReported) {
    // Ours, then the window manager's own key back, then ours again soon after.
    keyDown(kRightArrow);
    keyUp(kRightArrow);
    // showSpace takes a Space id, counted from 1, while shown() and the pairs count from 0: id 1
    // is place 0.
    sim.spaces->showSpace(0, 1);
    wait(0.26);
    keyDown(kRightArrow);
    keyUp(kRightArrow);
    EXPECT_EQ(shown(), 1);
    // The other way round: ours right, the window manager's left, ours left: it moves, once.
    wait(1);
    keyDown(kRightArrow);
    keyUp(kRightArrow);
    sim.spaces->showSpace(0, 2);
    wait(0.15);
    EXPECT_EQ(keyDown(kLeftArrow), Disposition::swallow);
    EXPECT_EQ(shown(), 0);
    // The second pair starts at 0 again because the desktop had gone back, and the last starts at
    // 1 because id 2 was shown. A remembered target would have given 1 to 2 and 2 to 1 for those
    // two.
    EXPECT_EQ(switches(), (Pairs{{0, 1}, {0, 1}, {1, 2}, {1, 0}}));
    // Quick presses each move one, from wherever the last one landed.
    for (int i = 0; i < 3; ++i) {
        wait(0.15);
        keyDown(kRightArrow);
        keyUp(kRightArrow);
    }
    EXPECT_EQ(shown(), 3);
    // Four switches so far and three quick ones, each of which moved from place to place up to 3.
    EXPECT_EQ(switcher().stats().switched, 7);
}

// In each case the press must reach the desktop, so that its own shortcut still works when the
// switcher cannot act.
TEST_F(SpaceSwitcherKeysTest, PressesTheSwitcherCannotServeReachTheDesktop) {
    // Another modifier held.
    EXPECT_EQ(keyDown(kRightArrow, kControl | platform::ModifierFlag::shift), Disposition::pass);
    // An overview showing: left to the desktop, release included.
    sim.spaces->overviewOpen = true;
    EXPECT_EQ(keyDown(kRightArrow), Disposition::pass);
    EXPECT_EQ(keyUp(kRightArrow), Disposition::pass);
    EXPECT_EQ(switcher().stats().overview, 1);
    sim.spaces->overviewOpen = false;
    // A layout that cannot be read.
    sim.spaces->displayList.clear();
    EXPECT_EQ(keyDown(kRightArrow), Disposition::pass);
    EXPECT_EQ(switcher().stats().unknownLayout, 1);
    // Matches the text of the log itself, so rewording that message breaks this check.
    EXPECT_TRUE(sim.log->lines.join('\n').contains("Espaços: layout das áreas de trabalho ilegível"));
    EXPECT_TRUE(sim.spaces->posted.empty());
    // One press with shift, a press and release during the overview, and one press over the
    // unreadable layout make four.
    EXPECT_EQ(sim.inputMonitors->keyEventsReachingApp.size(), 4u);
}

// Each change of shortcuts is made while the keyboard feature is off and synced, so the next sync
// takes the keys afresh.
TEST_F(SpaceSwitcherKeysTest, ShortcutsTakenAreTheEnabledOnesAndIdenticalOnesGoRight) {
    switcher().keyboardEnabled = false;
    switcher().sync();
    EXPECT_TRUE(sim.inputMonitors->grabbedKeys().empty());
    switcher().shortcuts.right.enabled = false;
    switcher().keyboardEnabled = true;
    switcher().sync();
    EXPECT_EQ(sim.inputMonitors->grabbedKeys(),
              (std::vector<platform::InputMonitors::KeyCombo>{{kLeftArrow, kControl}}));
    EXPECT_EQ(keyDown(kRightArrow), Disposition::pass);

    switcher().keyboardEnabled = false;
    switcher().sync();
    switcher().shortcuts.right = switcher().shortcuts.left = SpaceShortcut{kLeftArrow, kControl, true, {}};
    switcher().keyboardEnabled = true;
    switcher().sync();
    EXPECT_EQ(sim.inputMonitors->grabbedKeys().size(), 1u);
    keyDown(kLeftArrow);
    // The test starts at place 0, where going left would find the edge and post nothing. The pair
    // therefore proves that the shared combination was read as right.
    EXPECT_EQ(switches(), (Pairs{{0, 1}}));
}

// A refused key must not break the feature for good: the switcher keeps a list of refusals and
// tries again on revive().
TEST_F(SpaceSwitcherKeysTest, KeysAnotherProgramHoldsAreNotTakenAndTriedAgainLater) {
    switcher().keyboardEnabled = false;
    switcher().sync();
    sim.inputMonitors->keysHeldElsewhere = {{kLeftArrow, kControl}, {kRightArrow, kControl}};
    switcher().keyboardEnabled = true;
    switcher().sync();
    EXPECT_FALSE(switcher().hasKeyTap());
    switcher().sync();
    // Two refused keys and two syncs still leave a single line, so repeated syncs do not flood the
    // log.
    EXPECT_EQ(sim.log->lines.filter("não foi possível pegar o atalho").size(), 1);
    sim.inputMonitors->keysHeldElsewhere = {{kRightArrow, kControl}};
    switcher().revive();
    // One key is enough for a tap. Left is free by now and gets taken, while right stays on the
    // refused list.
    EXPECT_TRUE(switcher().hasKeyTap());
    EXPECT_EQ(switcher().refusedShortcuts(), (std::vector<SpaceShortcut>{{kRightArrow, kControl, true, {}}}));
}

// While the tap is stopped the switcher may miss releases, so it drops what it knew about held
// keys. Otherwise a later release could be swallowed for a press that is long over.
TEST_F(SpaceSwitcherKeysTest, ATapStoppedByTheSystemIsCountedAndForgetsItsKeys) {
    keyDown(kRightArrow);
    EXPECT_EQ(switcher().keyEvent({KeyTapEvent::Kind::disabledByTimeout, 0, 0, false}), Disposition::pass);
    EXPECT_EQ(switcher().tapTimeouts(), 1);
    EXPECT_TRUE(sim.log->lines.join('\n').contains("tap do teclado por demora (1 vez(es))"));
    // The key's release is no longer the switcher's to swallow.
    EXPECT_EQ(switcher().keyEvent({KeyTapEvent::Kind::up, kRightArrow, kControl, false}), Disposition::pass);
    // A stop through user input is not a timeout and leaves the count at 1.
    switcher().keyEvent({KeyTapEvent::Kind::disabledByUserInput, 0, 0, false});
    EXPECT_EQ(switcher().tapTimeouts(), 1);
}

// Uses the plain fixture because the feature flags must not be synced before the permission is
// withdrawn. Both flags stay set, so revive() alone can take the taps once permission is given.
TEST_F(SpacesTest, WithoutThePermissionNothingIsTaken) {
    sim.permissions->setAccessibilityTrusted(false);
    switcher().keyboardEnabled = true;
    switcher().trackpadEnabled = true;
    switcher().sync();
    EXPECT_FALSE(switcher().hasKeyTap());
    EXPECT_FALSE(switcher().hasGestureTap());
    sim.permissions->setAccessibilityTrusted(true);
    switcher().revive();
    EXPECT_TRUE(switcher().hasKeyTap());
    EXPECT_TRUE(switcher().hasGestureTap());
}

class SpaceSwitcherGestureTest : public SpacesTest {
protected:
    void SetUp() override {
        SpacesTest::SetUp();
        switcher().trackpadEnabled = true;
        switcher().sync();
    }
    // Works on a copy, so changes made to the event by the switcher are lost here. A test that
    // needs to see them calls sendGesture with its own variable.
    Disposition send(platform::GestureEvent event) { return sim.spaces->sendGesture(event); }
};

// A swipe switches as soon as it has gone far enough, here at 0.05 but not at 0.04. One that stays
// short is decided by its final velocity: -0.5 goes left, from 2 to 1. Once a swipe has switched,
// its ending adds nothing, not even at velocity 300.
TEST_F(SpaceSwitcherGestureTest, SwipesSwitchAtTheirThresholdsAndOnEveryReversal) {
    struct Step {
        int phase;
        double progress;
        double velocity;
        // Lists all switches since the case began, not just those caused by this step.
        Pairs switchesAfter;
    };
    struct Case {
        const char* name;
        int startAt;
        std::vector<Step> steps;
    };
    // Reversals count from the farthest point reached. Back from 0.75, 0.6 is 0.15 away and does
    // nothing, while 0.5 is 0.25 away and switches back. The new farthest point is then -0.25:
    // -0.1 is too near, and 0.0 switches forward again.
    const Case cases[] = {
        {"slow swipe decided by its end",
         2,
         {{1, 0, 0, {}}, {2, 0.02, 0, {}}, {2, 0.04, 0, {}}, {4, 0, -0.5, {{2, 1}}}}},
        {"far enough at once",
         0,
         {{1, 0, 0, {}}, {2, 0.05, 0, {{0, 1}}}, {2, 0.3, 0, {{0, 1}}}, {4, 0, 300, {{0, 1}}}}},
        {"back and forth",
         0,
         {{1, 0, 0, {}},
          {2, 0.05, 0, {{0, 1}}},
          {2, 0.75, 0, {{0, 1}}},
          {2, 0.6, 0, {{0, 1}}},
          {2, 0.5, 0, {{0, 1}, {1, 0}}},
          {2, -0.25, 0, {{0, 1}, {1, 0}}},
          {2, -0.1, 0, {{0, 1}, {1, 0}}},
          {2, 0.0, 0, {{0, 1}, {1, 0}, {0, 1}}},
          {4, 0, 0, {{0, 1}, {1, 0}, {0, 1}}}}},
    };
    for (const Case& c : cases) {
        sim.spaces->layOut(4, c.startAt);
        // The same switcher serves all cases, so the old switches have to go before the pairs are
        // compared.
        sim.spaces->posted.clear();
        wait(1);
        for (const Step& step : c.steps) {
            EXPECT_EQ(send(swipe(step.phase, step.progress, step.velocity)), Disposition::swallow) << c.name;
            EXPECT_EQ(switches(), step.switchesAfter) << c.name << " after " << step.progress;
        }
    }
}

// Whether an event is taken depends on an earlier beginning: movement or a break-off without one
// passes.
TEST_F(SpaceSwitcherGestureTest, OnlyHorizontalDockSwipesAreTakenAndOnlyWhileTracked) {
    platform::GestureEvent vertical = swipe(1);
    vertical.motion = 2;
    EXPECT_EQ(send(vertical), Disposition::pass);
    platform::GestureEvent other = swipe(1);
    other.hidType = 7;
    EXPECT_EQ(send(other), Disposition::pass);
    platform::GestureEvent plain = swipe(0);
    plain.type = 29;
    EXPECT_EQ(send(plain), Disposition::pass);
    EXPECT_EQ(send(swipe(2, 0.5)), Disposition::pass);
    EXPECT_EQ(send(swipe(8)), Disposition::pass);

    EXPECT_EQ(send(swipe(1)), Disposition::swallow);
    // The same plain event that passed before is swallowed now, because a tracked swipe takes its
    // accompanying events as well.
    EXPECT_EQ(send(plain), Disposition::swallow);
    // Our own events pass untouched even mid-swipe; only the platform can mark them.
    platform::GestureEvent own = swipe(2, 0.9);
    // The switcher's posted gestures come back through the same tap; taking them would feed its
    // own switch into the swipe. The 0.9 here would be far enough to switch, yet nothing is
    // posted.
    own.ownEvent = true;
    EXPECT_EQ(send(own), Disposition::pass);
    EXPECT_EQ(send(swipe(8)), Disposition::swallow);
    // The break-off ended the tracking, so even a long movement is no longer taken.
    EXPECT_EQ(send(swipe(2, 0.9)), Disposition::pass);
    EXPECT_TRUE(sim.spaces->posted.empty());
}

// The decision is made once for the whole swipe: three events pass but the counter rises by one.
TEST_F(SpaceSwitcherGestureTest, ASwipeOverAnUnreadableLayoutReachesTheDesktop) {
    sim.spaces->displayList.clear();
    EXPECT_EQ(send(swipe(1)), Disposition::pass);
    EXPECT_EQ(send(swipe(2, 0.5)), Disposition::pass);
    EXPECT_EQ(send(swipe(4, 0, 100)), Disposition::pass);
    EXPECT_EQ(switcher().stats().unknownLayout, 1);

    // The layout lost mid-swipe: the rest of the swipe goes to the desktop too.
    sim.spaces->layOut(4, 0);
    EXPECT_EQ(send(swipe(1)), Disposition::swallow);
    sim.spaces->displayList.clear();
    EXPECT_EQ(send(swipe(2, 0.1)), Disposition::pass);
    EXPECT_EQ(send(swipe(2, 0.2)), Disposition::pass);
    // The first failed movement gives the swipe up and counts it; the second passes without being
    // counted again.
    EXPECT_EQ(switcher().stats().unknownLayout, 2);
}

// The refusal at the beginning covers the movement after it too, so the overview is counted once
// for the swipe.
TEST_F(SpaceSwitcherGestureTest, AnOverviewLeavesTheWholeSwipeToTheDesktop) {
    sim.spaces->overviewOpen = true;
    EXPECT_EQ(send(swipe(1)), Disposition::pass);
    EXPECT_EQ(send(swipe(2, 0.5)), Disposition::pass);
    EXPECT_EQ(switcher().stats().overview, 1);
}

// The ending is passed on here rather than swallowed, but emptied of progress and velocity so that
// the desktop has no motion left to act on.
TEST_F(SpacesTest, TheAugmentedEncodingPassesTheEndingWithItsMotionCleared) {
    sim.appInfo->environmentValues["TAVRIN_FORCE_SWIPE_AUGMENTATION"] = "1";
    switcher().trackpadEnabled = true;
    switcher().sync();
    ASSERT_TRUE(switcher().needsAugmentation());
    platform::GestureEvent began = swipe(1);
    sim.spaces->sendGesture(began);
    platform::GestureEvent moved = swipe(2, 0.1);
    sim.spaces->sendGesture(moved);
    // Kept in a variable because the switcher changes the event in place, and the checks below
    // read it afterwards.
    platform::GestureEvent ended = swipe(4, 0.4, 250);
    ended.velocityY = 3;
    EXPECT_EQ(sim.spaces->sendGesture(ended), Disposition::pass);
    EXPECT_EQ(ended.velocityX, 0.0);
    EXPECT_EQ(ended.velocityY, 0.0);
    EXPECT_EQ(ended.progress, 0.0);
    // One step of three events, each with its companion.
    EXPECT_EQ(sim.spaces->posted.at(0).gestures.size(), 6u);
}

// Place 0 is where the desktop already is, and -1 and 4 lie outside the four Spaces, so none of
// them posts anything. Going to 3 takes three steps of 4 gestures, 12 in all, but is posted and
// counted as a single switch.
TEST_F(SpacesTest, GoingToASpaceIsOneSwitchOfAnyDistance) {
    for (int index : {0, -1, 4})
        switcher().go(index);
    EXPECT_TRUE(sim.spaces->posted.empty());
    switcher().go(3);
    EXPECT_EQ(switches(), (Pairs{{0, 3}}));
    EXPECT_EQ(sim.spaces->posted.at(0).gestures.size(), 12u);
    EXPECT_EQ(switcher().stats().switched, 1);
}

class SpaceSwitcherFollowTest : public SpacesTest {
protected:
    static constexpr qint64 kApp = 500;

    void SetUp() override {
        SpacesTest::SetUp();
        // The application's one window lives on the third Space.
        platform::SpaceWindow window;
        window.number = 11;
        window.pid = kApp;
        window.layer = 0;
        sim.spaces->windowList = {window};
        // Window 11 is on the Space with id 3, which shows up as place 2 in the pairs.
        sim.spaces->windowSpaces = {{11, {3}}};
        switcher().followEnabled = true;
        switcher().syncFollow();
        wait(1);
    }
    // Back on the first Space without anyone being told.
    void quietlyBackHome() { sim.spaces->displayList[0].current = 1; }
};

// Followed switches have a counter of their own, apart from those made by key or swipe.
TEST_F(SpaceSwitcherFollowTest, AnActivatedApplicationOnAnotherSpaceIsFollowedAtOnce) {
    sim.spaces->activate(kApp);
    sim.scheduler->drain();
    EXPECT_EQ(switches(), (Pairs{{0, 2}}));
    EXPECT_EQ(switcher().stats().followed, 1);
    EXPECT_EQ(switcher().stats().switched, 0);
    // Its own Space change was no manual switch: a new activation right after is followed.
    quietlyBackHome();
    wait(0.1);
    // The window still belongs to the first application, so there is nothing to follow yet. This
    // empty attempt must not hold back the next activation, which comes with no wait in between.
    sim.spaces->activate(kApp + 1);
    sim.spaces->windowList[0].pid = kApp + 1;
    sim.spaces->activate(kApp + 1);
    EXPECT_EQ(switcher().stats().followed, 2);
}

TEST_F(SpaceSwitcherFollowTest, TheSameApplicationIsNotFollowedAgainWithinAMoment) {
    sim.spaces->activate(kApp);
    quietlyBackHome();
    wait(0.2);
    sim.spaces->activate(kApp);
    EXPECT_EQ(switcher().stats().followed, 1);
    wait(0.2);
    sim.spaces->activate(kApp);
    EXPECT_EQ(switcher().stats().followed, 2);
}

// Each reason for staying put is tried alone, with waits long enough to let the previous one
// lapse.
TEST_F(SpaceSwitcherFollowTest, ThisProgramAManualSwitchAClickAndAnOverviewAreNotFollowed) {
    sim.spaces->activate(sim.appInfo->pid);
    EXPECT_TRUE(sim.spaces->posted.empty());

    sim.spaces->showSpace(0, 2);
    wait(0.2);
    sim.spaces->activate(kApp);
    EXPECT_TRUE(sim.spaces->posted.empty());

    sim.spaces->showSpace(0, 1);
    // Long enough for the Space change above to stop counting, so the open overview is what
    // prevents the switch.
    wait(0.5);
    sim.spaces->overviewOpen = true;
    sim.spaces->activate(kApp);
    EXPECT_TRUE(sim.spaces->posted.empty());
    sim.spaces->overviewOpen = false;

    // A click on the application's visible panel under the pointer activated it.
    platform::SpaceWindow panel;
    panel.number = 12;
    panel.pid = kApp;
    panel.layer = 3;
    panel.onScreen = true;
    // Around the simulated pointer at 720, 450, so the click lands on this panel.
    panel.bounds = QRectF(700, 440, 40, 20);
    sim.spaces->windowList.push_back(panel);
    sim.inputMonitors->pressMouseElsewhere(0);
    sim.scheduler->drain();
    wait(0.1);
    sim.spaces->activate(kApp);
    EXPECT_TRUE(sim.spaces->posted.empty());
    wait(0.5);
    sim.spaces->activate(kApp);
    // With the click half a second further back the activation is followed. The visible panel does
    // not prevent it, since the normal window on the third Space comes first.
    EXPECT_EQ(switches(), (Pairs{{0, 2}}));
}

// The observer itself must be gone, not just its answers ignored, and syncFollow() is what removes
// it.
TEST_F(SpaceSwitcherFollowTest, FollowingOffStopsWatching) {
    switcher().followEnabled = false;
    switcher().syncFollow();
    EXPECT_EQ(sim.spaces->observerCount(), 0u);
    sim.spaces->activate(kApp);
    EXPECT_TRUE(sim.spaces->posted.empty());
}

} // namespace orbel::spaces::test
