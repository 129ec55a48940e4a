/*
 * Follows SpacesTool through starting, running and stopping, and checks what it takes from the
 * system and gives back. Starting grabs the shortcut keys and, if wanted, the swipes; on a desktop
 * that slides between Spaces it also disables the desktop's own shortcuts after storing a copy of
 * them. Stopping, switching the keyboard setting off, or the next run after an unfinished one puts
 * them back from that copy. While the tool runs, a repeating health check and the session and
 * permission events retry whatever could not be taken.
 */
#include "SpacesFixture.h"

#include "SpacesKit/SpacesModel.h"
#include "SpacesKit/SpacesTool.h"

#include "OrbelCore/ActionMenuItem.h"

#include <QMenu>

#include <algorithm>

namespace orbel::spaces::test {

class SpacesToolTest : public SpacesTest {
protected:
    void TearDown() override {
        // The tool was built on context() and holds grabs and observers in the simulation, so it
        // has to go before the base class takes those down.
        m_tool.reset();
        SpacesTest::TearDown();
    }
    // Created on first use and not started, so a test can prepare preferences and shortcuts
    // beforehand and choose the moment of start() itself.
    SpacesTool& tool() {
        if (!m_tool)
            m_tool = std::make_unique<SpacesTool>(context());
        return *m_tool;
    }
    // Covers the four things the tool can hold: grabbed keys, the gesture tap, and its observers
    // of Spaces and of session events. An addition to what start() takes belongs here too, or a
    // leak of it would go unnoticed.
    bool everythingReleased() {
        return sim.inputMonitors->grabbedKeys().empty() && !sim.spaces->isTappingGestures() &&
               sim.spaces->observerCount() == 0 && sim.sessionEvents->observerCount() == 0;
    }

    // The repeating timers at the health check's period.
    long healthChecksArmed() const {
        // Timers are told apart by their period alone, so a second repeating timer with the same
        // interval would be counted as a health check.
        return std::ranges::count(sim.scheduler->repeatingIntervals(), SpacesTool::kHealthSeconds);
    }

    std::unique_ptr<SpacesTool> m_tool;
};

TEST_F(SpacesToolTest, StartingTakesTheKeysOnceAndStoppingGivesEverythingBack) {
    // A setting changed while the tool is off takes nothing.
    tool().model().setTrackpad(true);
    EXPECT_TRUE(everythingReleased());
    tool().start();
    // A repeated start must not grab or observe twice: the numbers below would come out as four
    // instead of two.
    tool().start();
    EXPECT_EQ(sim.inputMonitors->grabbedKeys().size(), 2u);
    EXPECT_TRUE(sim.spaces->isTappingGestures());
    EXPECT_EQ(sim.sessionEvents->observerCount(), 2u);
    EXPECT_EQ(keyDown(kRightArrow), Disposition::swallow);
    keyUp(kRightArrow);

    tool().stop();
    EXPECT_TRUE(everythingReleased());
    // Stopping saves the counter itself; no simulated time has passed, so no health check can have
    // done it.
    EXPECT_EQ(sim.preferences->storedDomain(kSuite).value("switchCount").toLongLong(), 1);
    // The key reaches the focused window again.
    EXPECT_EQ(keyDown(kRightArrow), Disposition::pass);
    // Still only the switch from before the stop: the key that passed through posted nothing.
    EXPECT_EQ(sim.spaces->posted.size(), 1u);
    // The settings are unchanged, so a new start brings it all back.
    EXPECT_TRUE(tool().model().keyboard());
    tool().start();
    EXPECT_EQ(sim.inputMonitors->grabbedKeys().size(), 2u);
    EXPECT_TRUE(sim.spaces->isTappingGestures());
}

TEST_F(SpacesToolTest, TheDesktopsOwnKeysAreTakenOverWhereItSlidesAndGivenBackAtStop) {
    using namespace platform::ModifierFlag;
    // GNOME's way: three keys a side, the user's own ones for the left.
    const QVariantMap left{
        {"enabled", true},
        {"value",
         QVariantMap{{"parameters", QVariantList{65535, 116, qint64(command)}}, {"type", "standard"}}},
        {"alternatives", QVariantList{QVariant(QVariantList{123, qint64(command | option)}),
                                      QVariant(QVariantList{123, qint64(control | option)})}},
        {"accelerators", QStringList{"<Super>Page_Up", "<Super><Alt>Left", "<Control><Alt>Left"}}};
    const QVariantMap right{{"enabled", true},
                            {"value", QVariantMap{{"parameters", QVariantList{65535, 121, qint64(command)}},
                                                  {"type", "standard"}}}};
    // Entries 79 and 81 hold the left and right shortcuts. Entry 28 is there to show that a
    // shortcut of no concern to the tool keeps its value throughout.
    const QVariantMap pristine{{"79", left}, {"81", right}, {"28", QVariantMap{{"enabled", true}}}};
    sim.systemShortcuts->hotKeys = pristine;
    sim.systemShortcuts->switching = {"GNOME", true};

    tool().start();
    EXPECT_FALSE(sim.systemShortcuts->hotKeys.value("79").toMap().value("enabled").toBool());
    EXPECT_FALSE(sim.systemShortcuts->hotKeys.value("81").toMap().value("enabled").toBool());
    EXPECT_EQ(sim.systemShortcuts->hotKeys.value("28"), pristine.value("28"));
    // One grab for each key: the left shortcut's main key and its two alternatives, and the single
    // key of the right one.
    EXPECT_EQ(sim.inputMonitors->grabbedKeys().size(), 4u);
    EXPECT_EQ(keyDown(121, command), Disposition::swallow);
    keyUp(121, command);
    // An alternative key of the left shortcut.
    EXPECT_EQ(keyDown(123, control | option), Disposition::swallow);
    keyUp(123, control | option);
    // Key 121 went right from 0 to 1, and the alternative key 123 came back from 1 to 0.
    EXPECT_EQ(switches(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
    EXPECT_EQ(keyDown(kLeftArrow, control), Disposition::pass) << "Ctrl+← is no key of this desktop";
    // The health check keeps the keys from before the take-over.
    wait(6);
    // The system's entries read as disabled by now, through the tool's own doing. Reading them
    // again at a check would make the model believe that the user had switched the shortcuts off.
    EXPECT_EQ(tool().model().shortcuts().left.keyCode, 116);
    EXPECT_TRUE(tool().model().shortcuts().left.enabled);

    tool().stop();
    // The whole map is compared, so the alternatives and accelerators must survive the round trip
    // as well as the enabled flag.
    EXPECT_EQ(sim.systemShortcuts->hotKeys, pristine);
    EXPECT_TRUE(sim.inputMonitors->grabbedKeys().empty());
    // The stored copy goes once it has been given back; left behind, it would be restored again by
    // a later run over newer settings of the user.
    EXPECT_FALSE(sim.preferences->storedDomain(kSuite).contains("desktopKeysTakenOver"));

    // Switching the keyboard off while running gives them back too.
    tool().start();
    tool().model().setKeyboard(false);
    EXPECT_EQ(sim.systemShortcuts->hotKeys, pristine);
}

TEST_F(SpacesToolTest, WhereTheDesktopSwitchesAtOnceItsKeysAreLeftAlone) {
    using namespace platform::ModifierFlag;
    const QVariantMap left{
        {"enabled", true},
        {"value", QVariantMap{{"parameters", QVariantList{65535, 123, qint64(control | option)}},
                              {"type", "standard"}}}};
    sim.systemShortcuts->hotKeys = {{"79", left}, {"81", left}};
    // The false flag marks a desktop that does not slide between Spaces, so there is nothing to
    // gain from taking its keys.
    sim.systemShortcuts->switching = {"Openbox", false};
    tool().start();
    EXPECT_TRUE(sim.inputMonitors->grabbedKeys().empty());
    EXPECT_EQ(sim.systemShortcuts->writes, 0);
    EXPECT_EQ(keyDown(123, control | option), Disposition::pass);
    EXPECT_EQ(keyDown(kLeftArrow, control), Disposition::pass);
    EXPECT_FALSE(tool().model().keyboardUseful());
    // The panel's buttons still switch at once.
    tool().model().switcher().go(2);
    EXPECT_EQ(switches(), (std::vector<std::pair<int, int>>{{0, 2}}));
}

TEST_F(SpacesToolTest, KeysLeftTakenOverByARunThatEndedAreGivenBackAtOnce) {
    const QVariantMap original{{"79", QVariantMap{{"enabled", true}}}};
    sim.systemShortcuts->hotKeys = {{"79", QVariantMap{{"enabled", false}}},
                                    {"81", QVariantMap{{"enabled", false}}}};
    sim.preferences->preload(kSuite, {{"desktopKeysTakenOver", original}});
    // Getting the switcher is enough to restore the keys; the tool itself is neither created nor
    // started here.
    switcher();
    // The stored copy had no entry 81, so the disabled one is removed rather than enabled: the map
    // must return to exactly what it was.
    EXPECT_EQ(sim.systemShortcuts->hotKeys, original);
    EXPECT_FALSE(sim.preferences->storedDomain(kSuite).contains("desktopKeysTakenOver"));
}

TEST_F(SpacesToolTest, StoppingAStoppedToolWritesNothing) {
    // No start() came before, so there is neither a counter to save nor a key to give back.
    tool().stop();
    EXPECT_EQ(sim.preferences->writeCount(kSuite), 0);
}

TEST_F(SpacesToolTest, TheHealthCheckEveryFiveSecondsSavesTheCounter) {
    tool().start();
    keyDown(kRightArrow);
    keyUp(kRightArrow);
    // The check runs at 5 s: nothing is stored at 4 s, and the count is there at 6 s.
    wait(4);
    EXPECT_FALSE(sim.preferences->storedDomain(kSuite).contains("switchCount"));
    wait(2);
    EXPECT_EQ(sim.preferences->storedDomain(kSuite).value("switchCount").toLongLong(), 1);
}

// The desktop switches at once and keeps its keys: nothing of ours can be missing, so the keys are
// read again when a change is told, and by the 5-second check only where none can be told.
TEST_F(SpacesToolTest, TheDesktopsKeysAreReadAgainWhenAChangeIsToldElseEveryFiveSeconds) {
    // Builds an enabled shortcut on Control, with the key code as the second parameter and the
    // modifiers as the third.
    const auto entry = [](int keyCode) {
        return QVariantMap{
            {"enabled", true},
            {"value", QVariantMap{{"parameters", QVariantList{65535, keyCode, qint64(kControl)}},
                                  {"type", "standard"}}}};
    };
    constexpr int kPageUp = 116;
    sim.systemShortcuts->switching = {"Openbox", false};
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "changes told" : "changes not told");
        sim.systemShortcuts->toldOfChanges = told;
        sim.systemShortcuts->hotKeys = {{"79", entry(kLeftArrow)}, {"81", entry(kRightArrow)}};
        tool().start();
        EXPECT_EQ(healthChecksArmed(), told ? 0 : 1);
        // The entry is replaced silently, without a call to change(), so within the next six
        // seconds only a health check could notice it.
        sim.systemShortcuts->hotKeys["79"] = entry(kPageUp);
        wait(6);
        EXPECT_EQ(tool().model().shortcuts().left.keyCode, told ? kLeftArrow : kPageUp);
        // Now the change is announced. The first round picks up Page Up here; in the second the
        // check at 5 s had already read it.
        sim.systemShortcuts->change();
        EXPECT_EQ(tool().model().shortcuts().left.keyCode, kPageUp);
        tool().stop();
        EXPECT_EQ(healthChecksArmed(), 0);
    }
}

TEST_F(SpacesToolTest, KeysHeldElsewhereAreTakenByTheHealthCheckOnceFreedAndTheChecksThenStop) {
    sim.inputMonitors->keysHeldElsewhere = {{kLeftArrow, kControl}, {kRightArrow, kControl}};
    tool().start();
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    EXPECT_EQ(healthChecksArmed(), 1);
    // The check at 5 s fails because the keys are still held, so the timer must stay armed. After
    // they are freed, the one at 10 s takes them, and with nothing left to retry the timer goes.
    wait(6);
    EXPECT_EQ(healthChecksArmed(), 1) << "still held elsewhere";
    sim.inputMonitors->keysHeldElsewhere.clear();
    wait(5);
    EXPECT_TRUE(tool().model().switcher().hasKeyTap());
    EXPECT_EQ(healthChecksArmed(), 0);
}

TEST_F(SpacesToolTest, WakingRevivesAtOnceAndUnlockingOrAPermissionChangeHalfASecondLater) {
    sim.permissions->setAccessibilityTrusted(false);
    tool().start();
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    sim.permissions->setAccessibilityTrusted(true);
    // Delivers the permission change, which only starts the half-second delay; the keys are taken
    // when that has run out.
    sim.scheduler->drain();
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    wait(0.6);
    EXPECT_TRUE(tool().model().switcher().hasKeyTap());

    tool().stop();
    tool().start();
    sim.inputMonitors->keysHeldElsewhere = {{kLeftArrow, kControl}, {kRightArrow, kControl}};
    // Switching off releases the tool's own grab, and switching on again then fails against the
    // other holder. That leaves the tool running without its keys, the state from which an event
    // has to recover it.
    tool().model().setKeyboard(false);
    tool().model().setKeyboard(true);
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    sim.inputMonitors->keysHeldElsewhere.clear();
    sim.sessionEvents->unlock();
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    wait(0.6);
    EXPECT_TRUE(tool().model().switcher().hasKeyTap());

    sim.inputMonitors->keysHeldElsewhere = {{kLeftArrow, kControl}, {kRightArrow, kControl}};
    tool().model().setKeyboard(false);
    tool().model().setKeyboard(true);
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());
    sim.inputMonitors->keysHeldElsewhere.clear();
    sim.sessionEvents->wake();
    // Waking is checked with no wait in between, unlike the unlocking above, which needed the 0.6
    // s.
    EXPECT_TRUE(tool().model().switcher().hasKeyTap());
}

TEST_F(SpacesToolTest, TheReplacedApplicationQuittingWhileStoppedChangesNothing) {
    // The keyboard setting is on by default, so applying the settings at this point would wrongly
    // grab the keys for a tool that is off.
    tool().replacedAppDidQuit();
    EXPECT_TRUE(everythingReleased());
}

TEST_F(SpacesToolTest, TheMenuOffersTheThreeTogglesOrOnlyThePermission) {
    tool().start();
    QMenu menu;
    tool().appendMenuItems(&menu);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[0]->text(), "Atalho Ctrl+← Ctrl+→ instantâneo");
    EXPECT_EQ(menu.actions()[1]->text(), "Seguir o app no Alt+Tab");
    EXPECT_EQ(menu.actions()[2]->text(), "Gesto do trackpad instantâneo");
    EXPECT_TRUE(menu.actions()[0]->isChecked());
    EXPECT_TRUE(menu.actions()[1]->isChecked());
    EXPECT_FALSE(menu.actions()[2]->isChecked());
    // Triggering an item flips its setting as a click would, and the new value must reach both the
    // model and the store.
    menu.actions()[2]->trigger();
    EXPECT_TRUE(tool().model().trackpad());
    EXPECT_EQ(sim.preferences->storedDomain(kSuite).value("trackpad"), QVariant(true));
    // This item was checked, so triggering it turns the shortcut off and must drop the tap at
    // once.
    menu.actions()[0]->trigger();
    EXPECT_FALSE(tool().model().switcher().hasKeyTap());

    sim.permissions->setAccessibilityTrusted(false);
    QMenu withoutPermission;
    tool().appendMenuItems(&withoutPermission);
    ASSERT_EQ(withoutPermission.actions().size(), 1);
    EXPECT_EQ(withoutPermission.actions()[0]->text(), "⚠︎ Permitir Acessibilidade…");
}

} // namespace orbel::spaces::test
