/*
 * Follows a shortcut map from AppSettings or a test into ShortcutCenter, which grabs keys and
 * mouse buttons on the simulated platform and returns the actions whose combination was refused.
 * Simulated presses then come back through the trigger callback, which fills the list the tests
 * compare. Delivery waits for a later scheduler turn, so a test drains the scheduler before it
 * looks at that list. Suspension is counted, and while the count is above zero applying a map
 * grabs nothing.
 */
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "OrbelCore/HotKeyCenter.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/VistrelKit/Settings/ShortcutValues.h"
#include "tests/support/SimTest.h"

#include <vector>

namespace orbel::vistrel {
namespace {

using platform::ModifierFlag::command;
using platform::ModifierFlag::control;
using platform::ModifierFlag::option;
using platform::ModifierFlag::shift;
using values::key;
using values::mouse;
using ButtonEvent = platform::sim::SimInputMonitors::ButtonEvent;

class ShortcutCenterTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // Buttons can be grabbed only with this trust, so each test starts with it and the one
        // about its absence withdraws it.
        sim.permissions->setAccessibilityTrusted(true);
        sim.scheduler->drain();
        center().setOnTrigger([this](CaptureAction action) { triggered.push_back(action); });
    }
    // The context keeps one instance, so grabs and the suspend count last from one call to the
    // next within a test.
    ShortcutCenter& center() { return context().model<ShortcutCenter>(); }

    std::vector<CaptureAction> triggered;
};

TEST_F(ShortcutCenterTest, SetShortcutTakesTheCombinationFromTheActionThatHadIt) {
    AppSettings settings(context());
    int hookCalls = 0;
    settings.setOnShortcutsChange([&] { ++hookCalls; });

    // This combination belongs to the area capture by default. Moving it to the screen capture
    // leaves area with no shortcut at all, so no combination serves two actions.
    settings.setShortcut(key(21, control | shift), CaptureAction::screen);
    EXPECT_FALSE(settings.values().shortcuts.contains(CaptureAction::area));
    EXPECT_EQ(settings.values().shortcuts.at(CaptureAction::screen), key(21, control | shift));
    // The hook runs once per assignment, even though this one changed two entries of the map.
    EXPECT_EQ(hookCalls, 1);

    settings.setShortcut(std::nullopt, CaptureAction::window);
    EXPECT_FALSE(settings.values().shortcuts.contains(CaptureAction::window));
    EXPECT_TRUE(settings.values().shortcuts.contains(CaptureAction::element));
    EXPECT_EQ(hookCalls, 2);
    // Stored at once, as the map's whole JSON.
    const auto stored = decodeShortcuts(*settings.defaults()->data("shortcuts"));
    EXPECT_EQ(stored, settings.values().shortcuts);
}

TEST_F(ShortcutCenterTest, AKeyPressReachesTheToolOnceInALaterTurn) {
    EXPECT_TRUE(center().apply(Shortcut::appDefaults()).empty());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 6u);

    sim.hotKeys->press(21, control | shift);
    sim.scheduler->drain();
    EXPECT_EQ(triggered, std::vector{CaptureAction::area});

    // Another registry's press is passed on, untouched.
    sim.hotKeys->deliver({HotKeyCenter::kSignature, 1});
    sim.scheduler->drain();
    EXPECT_EQ(triggered.size(), 1u);
    EXPECT_EQ(sim.hotKeys->unclaimed.size(), 1u);
}

TEST_F(ShortcutCenterTest, ARefusedKeyIsReportedAndTheOthersStayInForce) {
    // The defaults use this combination for the window capture, so one of the six grabs fails and
    // five remain.
    sim.hotKeys->ownedElsewhere.insert({23, control | shift});
    EXPECT_EQ(center().apply(Shortcut::appDefaults()), std::set{CaptureAction::window});
    EXPECT_EQ(sim.hotKeys->grabs().size(), 5u);

    sim.hotKeys->press(20, control | shift);
    sim.scheduler->drain();
    EXPECT_EQ(triggered, std::vector{CaptureAction::screen});
}

TEST_F(ShortcutCenterTest, WhileSuspendedNothingIsPutInForceUntilTheLastRecorderResumes) {
    center().apply(Shortcut::appDefaults());
    // Two recorders start.
    center().suspend();
    center().unregisterAll();
    center().suspend();
    EXPECT_TRUE(sim.hotKeys->grabs().empty());

    // The first stops and applies the map: the other still records.
    center().resume();
    EXPECT_TRUE(center().isSuspended());
    // An empty set here means that nothing was refused, not that anything was grabbed.
    EXPECT_TRUE(center().apply(Shortcut::appDefaults()).empty());
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    sim.hotKeys->press(21, control | shift);
    sim.scheduler->drain();
    EXPECT_TRUE(triggered.empty());

    center().resume();
    EXPECT_FALSE(center().isSuspended());
    center().apply(Shortcut::appDefaults());
    EXPECT_EQ(sim.hotKeys->grabs().size(), 6u);
    // One resume too many leaves the count at zero.
    center().resume();
    center().suspend();
    // If the spare resume had taken the count to -1, this suspend would only bring it back to 0
    // and the center would not be suspended.
    EXPECT_TRUE(center().isSuspended());
}

TEST_F(ShortcutCenterTest, AnEmptyMapReleasesKeysAndButtons) {
    center().apply(
        {{CaptureAction::area, key(21, control | shift)}, {CaptureAction::text, mouse(3, option)}});
    EXPECT_EQ(sim.inputMonitors->grabbedButtons().size(), 1u);
    center().apply({});
    EXPECT_TRUE(sim.hotKeys->grabs().empty());
    EXPECT_TRUE(sim.inputMonitors->grabbedButtons().empty());
    // With no button left to serve, the monitor itself must go as well.
    EXPECT_EQ(sim.inputMonitors->mouseMonitorCount(), 0u);
}

TEST_F(ShortcutCenterTest, AGrabbedButtonFiresAndNeitherItsPressNorItsReleaseReachesTheApp) {
    center().apply({{CaptureAction::text, mouse(3, option)}});

    // Caps Lock is ignored when modifiers are compared, so this still matches option alone. The
    // release carries no modifiers and is held back because its press was taken.
    sim.inputMonitors->pressButton(3, option | platform::ModifierFlag::capsLock);
    sim.inputMonitors->releaseButton(3);
    // Other modifiers, another button, and the release of a press that was not taken go through.
    sim.inputMonitors->pressButton(3, option | shift);
    sim.inputMonitors->releaseButton(3);
    sim.inputMonitors->pressButton(4, option);
    sim.inputMonitors->releaseButton(4);
    sim.scheduler->drain();

    EXPECT_EQ(triggered, std::vector{CaptureAction::text});
    // The pair for button 3 is the second one, pressed with option and shift; the first press and
    // its release are missing.
    EXPECT_EQ(sim.inputMonitors->buttonEventsReachingApp,
              (std::vector<ButtonEvent>{{3, true}, {3, false}, {4, true}, {4, false}}));
}

TEST_F(ShortcutCenterTest, RebuildingTheMonitorBetweenATakenPressAndItsReleaseStillTakesTheRelease) {
    center().apply({{CaptureAction::text, mouse(3, 0)}});
    sim.inputMonitors->pressButton(3, 0);
    sim.scheduler->drain();

    // The memory of a taken press has to outlive both the rebuilt monitor and the emptied map.
    // Otherwise the app would see a release for a press it never got.
    center().installMouseMonitor();
    center().apply({});
    sim.inputMonitors->releaseButton(3);
    sim.scheduler->drain();

    EXPECT_EQ(triggered, std::vector{CaptureAction::text});
    EXPECT_TRUE(sim.inputMonitors->buttonEventsReachingApp.empty());
}

TEST_F(ShortcutCenterTest, WithoutTheTrustAButtonIsOnlyWatchedAndAlsoReachesTheApp) {
    sim.permissions->setAccessibilityTrusted(false);
    center().apply({{CaptureAction::text, mouse(3, option)}});
    EXPECT_TRUE(sim.inputMonitors->grabbedButtons().empty());

    // Only the keyboard tells which modifiers are held while a press is watched.
    sim.keyboardLayout->held = option;
    sim.inputMonitors->pressButton(3, option);
    sim.scheduler->drain();
    sim.keyboardLayout->held = 0;
    // The same button with no modifier held must not fire, so two presses reach the app but only
    // one action is triggered.
    sim.inputMonitors->pressButton(3, 0);
    sim.scheduler->drain();

    EXPECT_EQ(triggered, std::vector{CaptureAction::text});
    EXPECT_EQ(sim.inputMonitors->buttonEventsReachingApp, (std::vector<ButtonEvent>{{3, true}, {3, true}}));

    // The trust granted later: a rebuild takes the presses away from then on.
    sim.permissions->setAccessibilityTrusted(true);
    center().installMouseMonitor();
    EXPECT_EQ(sim.inputMonitors->grabbedButtons().size(), 1u);
}

TEST_F(ShortcutCenterTest, AButtonAnotherProgramHoldsIsReportedAsRefused) {
    // Must be listed before apply, which is when the grab is tried.
    sim.inputMonitors->buttonsHeldElsewhere.push_back({4, command});
    const auto refused = center().apply({{CaptureAction::area, key(21, control | shift)},
                                         {CaptureAction::record, mouse(4, command)},
                                         {CaptureAction::text, mouse(3, 0)}});
    EXPECT_EQ(refused, std::set{CaptureAction::record});
    EXPECT_EQ(sim.inputMonitors->grabbedButtons(),
              (std::vector<platform::InputMonitors::ButtonCombo>{{3, 0}}));
    // Buttons count from 0 in the code and from 1 in the message, so button 4 is logged as 5, with
    // command shown as Super.
    EXPECT_TRUE(sim.log->lines.join("\n").contains("Super+Botão 5 do mouse"));
}

} // namespace
} // namespace orbel::vistrel
