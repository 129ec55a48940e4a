/*
 * Checks the registry that ties shortcut ids such as "colorpicker.pick" to system-wide key grabs
 * and their actions. Each registration takes a number, and a press comes back as signature and
 * number, so a press of an outdated grab finds no action. Actions run in a later scheduler turn,
 * which is why most tests press and then drain. Suspending releases the grabs but keeps the
 * shortcuts parked, and resume takes them again and returns those the system refused. The
 * simulated system records its grabs, releases and refusals, and the tests compare these with what
 * the center reports.
 */
#include "OrbelCore/HotKeyCenter.h"
#include "KeyComboPrinting.h"
#include "tests/support/SimTest.h"

namespace orbel {
namespace {

using namespace platform::ModifierFlag;
using Grab = platform::sim::SimHotKeys::Grab;

constexpr auto kMRVQ = HotKeyCenter::kSignature;
// The signature of a second registry on the same dispatcher, used to show that presses are told
// apart by signature as well as by number.
constexpr auto kVSTR = platform::fourCharCode("VSTR");
const KeyCombo kPick(8, control | option);    // ⌃⌥C
const KeyCombo kToggle(35, command | shift);  // ⇧⌘P
const KeyCombo kLoupe(37, control | command); // ⌃⌘L

class HotKeyCenterTest : public test::SimTest {
protected:
    HotKeyCenter& center() { return context().hotKeys(); }

    // Presses the keys and runs the queued turn, so the action has finished when this returns.
    // Tests that look at the time between the two call the simulated press directly.
    void press(const KeyCombo& combo) {
        sim.hotKeys->press(combo.keyCode, combo.modifierFlags());
        sim.scheduler->drain();
    }

    // The keys held at the system now, each as its number and combination. A grab under a foreign
    // signature fails here, in whichever test it turns up.
    std::vector<std::pair<std::uint32_t, KeyCombo>> grabs() const {
        std::vector<std::pair<std::uint32_t, KeyCombo>> result;
        for (const Grab& grab : sim.hotKeys->grabs()) {
            EXPECT_EQ(grab.id.signature, kMRVQ);
            result.emplace_back(grab.id.id, KeyCombo(grab.keyCode, grab.modifiers));
        }
        return result;
    }
};

TEST_F(HotKeyCenterTest, SignatureIsMRVQAsABigEndianCode) {
    // The first letter sits in the highest byte: M is 0x4D, R 0x52, V 0x56 and Q 0x51.
    EXPECT_EQ(kMRVQ, 0x4D525651u);
}

TEST_F(HotKeyCenterTest, ARegisteredShortcutRunsItsActionOnceInALaterTurn) {
    int runs = 0;
    EXPECT_TRUE(center().registerKey("colorpicker.pick", kPick, [&] { ++runs; }));
    EXPECT_EQ(grabs(), (decltype(grabs()){{1, kPick}}));
    EXPECT_TRUE(center().isInForce("colorpicker.pick"));

    // Pressed without draining, to show that the action does not run inside the system's callback.
    sim.hotKeys->press(kPick.keyCode, kPick.modifierFlags());
    EXPECT_EQ(runs, 0);
    sim.scheduler->drain();
    EXPECT_EQ(runs, 1);
    press(kToggle);
    EXPECT_EQ(runs, 1);
}

TEST_F(HotKeyCenterTest, RegisteringNoComboClearsTheId) {
    int runs = 0;
    ASSERT_TRUE(center().registerKey("newfile.menu", kPick, [&] { ++runs; }));
    // Clearing counts as success, so the answer is true although no key is held afterwards.
    EXPECT_TRUE(center().registerKey("newfile.menu", std::nullopt, [&] { ++runs; }));
    EXPECT_TRUE(grabs().empty());
    EXPECT_FALSE(center().isInForce("newfile.menu"));
    press(kPick);
    EXPECT_EQ(runs, 0);
}

TEST_F(HotKeyCenterTest, ReRegisteringReleasesTheOldKeyFirstAndTakesANewNumber) {
    int first = 0;
    int second = 0;
    ASSERT_TRUE(center().registerKey("presentation.toggle", kToggle, [&] { ++first; }));
    // A press already on its way when the id gets its new key.
    sim.hotKeys->press(kToggle.keyCode, kToggle.modifierFlags());
    // The same combination again: it can only be taken if the first one was let go before.
    EXPECT_TRUE(center().registerKey("presentation.toggle", kToggle, [&] { ++second; }));
    sim.scheduler->drain();
    // The pending press carries number 1, which no longer belongs to any shortcut, so neither the
    // old nor the new action runs.
    EXPECT_EQ(first + second, 0);

    // Three changes in this order: grab number 1, release number 1, grab number 2.
    ASSERT_EQ(sim.hotKeys->changes.size(), 3u);
    EXPECT_TRUE(sim.hotKeys->changes[0].grabbed);
    EXPECT_FALSE(sim.hotKeys->changes[1].grabbed);
    EXPECT_EQ(sim.hotKeys->changes[1].grab.id.id, 1u);
    EXPECT_TRUE(sim.hotKeys->changes[2].grabbed);
    EXPECT_EQ(sim.hotKeys->changes[2].grab.id.id, 2u);

    press(kToggle);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(HotKeyCenterTest, ARefusedCombinationLeavesTheIdWithoutAShortcutAndUsesUpItsNumber) {
    int runs = 0;
    ASSERT_TRUE(center().registerKey("colorpicker.pick", kPick, [&] { ++runs; }));
    // From here the simulated system refuses this combination, as if another program held it.
    sim.hotKeys->ownedElsewhere.insert({kLoupe.keyCode, kLoupe.modifierFlags()});

    EXPECT_FALSE(center().registerKey("colorpicker.pick", kLoupe, [&] { ++runs; }));
    EXPECT_TRUE(grabs().empty()) << "the earlier shortcut was released first";
    EXPECT_FALSE(center().isInForce("colorpicker.pick"));
    press(kPick);
    EXPECT_EQ(runs, 0);

    EXPECT_TRUE(center().registerKey("colorpicker.pick", kToggle, [&] { ++runs; }));
    // The first key took number 1 and the refused one used up number 2, so this one gets 3.
    EXPECT_EQ(grabs(), (decltype(grabs()){{3, kToggle}}));
}

TEST_F(HotKeyCenterTest, ARefusalNamesWhoHoldsTheKey) {
    sim.hotKeys->ownedElsewhere = {{kPick.keyCode, kPick.modifierFlags()},
                                   {kToggle.keyCode, kToggle.modifierFlags()}};
    // The window manager's settings bind one of them; the other is another program's.
    sim.systemShortcuts->windowManagerKeys = {{kPick.keyCode, kPick.modifierFlags()}};
    // A registration may come without an action; these checks only look at who holds the key.
    EXPECT_FALSE(center().registerKey("colorpicker.pick", kPick, nullptr));
    EXPECT_FALSE(center().registerKey("presentation.toggle", kToggle, nullptr));
    EXPECT_EQ(center().refusedBy("colorpicker.pick"), HotKeyCenter::Holder::windowManager);
    EXPECT_EQ(center().refusedBy("presentation.toggle"), HotKeyCenter::Holder::otherProgram);
    EXPECT_TRUE(center().registerKey("presentation.loupe", kLoupe, nullptr));
    EXPECT_EQ(center().refusedBy("presentation.loupe"), std::nullopt);
}

TEST_F(HotKeyCenterTest, KeysOneToolReservesAreNeverAskedForByAnother) {
    int resumes = 0;
    // The handle is kept for the whole test, because letting it go ends the observation.
    const platform::Handle observer = center().observeResume([&] { ++resumes; });
    ASSERT_TRUE(center().registerKey("windows.leftHalf", kPick, nullptr));
    // The other tool takes the key itself: the holder lets it go at once and is told.
    std::optional<platform::Handle> reserved = center().reserve("spaces", {kPick, kToggle});
    EXPECT_FALSE(center().isInForce("windows.leftHalf"));
    EXPECT_EQ(center().refusedBy("windows.leftHalf"), HotKeyCenter::Holder::ourTool);
    EXPECT_TRUE(grabs().empty());
    // Observers of resume are also told when a reservation takes a key away, so owners can look at
    // their state again without any suspend.
    EXPECT_EQ(resumes, 1);
    // Asked again, or while suspended and resumed, the system is not even asked.
    const int refusals = sim.hotKeys->refusals;
    const auto changes = sim.hotKeys->changes.size();
    EXPECT_FALSE(center().registerKey("windows.rightHalf", kToggle, nullptr));
    EXPECT_EQ(center().refusedBy("windows.rightHalf"), HotKeyCenter::Holder::ourTool);
    center().suspend();
    center().registerKey("windows.rightHalf", kToggle, nullptr);
    EXPECT_EQ(center().resume().size(), 1u);
    EXPECT_EQ(sim.hotKeys->refusals, refusals);
    EXPECT_EQ(sim.hotKeys->changes.size(), changes);
    // The tool that reserved them may use them; once freed, anyone may.
    EXPECT_TRUE(center().registerKey("spaces.probe", kToggle, nullptr));
    // The owner's own shortcut goes first, then the reservation, so both keys are free before the
    // other tool asks again.
    center().unregister("spaces.probe");
    reserved.reset();
    EXPECT_TRUE(center().registerKey("windows.leftHalf", kPick, nullptr));
    // Number 5 belongs to the fifth registerKey call of this test: the two refused for the
    // reservation used up numbers as well.
    EXPECT_EQ(grabs(), (decltype(grabs()){{5, kPick}}));
}

TEST_F(HotKeyCenterTest, UnregisterReleasesTheKeyAndIgnoresUnknownIds) {
    int runs = 0;
    ASSERT_TRUE(center().registerKey("windows.leftHalf", kPick, [&] { ++runs; }));
    // An id that was never registered is ignored, and the shortcut next to it keeps its grab.
    center().unregister("windows.rightHalf");
    EXPECT_EQ(grabs().size(), 1u);
    center().unregister("windows.leftHalf");
    EXPECT_TRUE(grabs().empty());
    press(kPick);
    EXPECT_EQ(runs, 0);
}

TEST_F(HotKeyCenterTest, SuspendingParksEveryShortcutUntilResume) {
    int runs = 0;
    ASSERT_TRUE(center().registerKey("windows.leftHalf", kPick, [&] { ++runs; }));
    center().suspend();
    EXPECT_TRUE(center().isSuspended());
    EXPECT_TRUE(grabs().empty());
    press(kPick);
    EXPECT_EQ(runs, 0);

    // Registered while suspended: answered at once, held back until resume.
    EXPECT_TRUE(center().registerKey("windows.rightHalf", kToggle, [&] { runs += 10; }));
    EXPECT_TRUE(grabs().empty());
    EXPECT_FALSE(center().isInForce("windows.rightHalf"));

    EXPECT_TRUE(center().resume().empty());
    EXPECT_FALSE(center().isSuspended());
    // A parked shortcut keeps its number when it is grabbed again, and the one registered during
    // the suspension already had number 2.
    EXPECT_EQ(grabs(), (decltype(grabs()){{1, kPick}, {2, kToggle}}));
    press(kPick);
    press(kToggle);
    // The second action adds 10, so 11 can only mean that each ran once.
    EXPECT_EQ(runs, 11);
}

TEST_F(HotKeyCenterTest, SuspendAndResumeAreIdempotent) {
    ASSERT_TRUE(center().registerKey("windows.leftHalf", kPick, [] {}));
    EXPECT_TRUE(center().resume().empty());
    EXPECT_EQ(sim.hotKeys->changes.size(), 1u) << "resume without suspend does nothing";

    center().suspend();
    center().suspend();
    center().resume();
    EXPECT_FALSE(center().isSuspended());
    EXPECT_EQ(grabs(), (decltype(grabs()){{1, kPick}}));
    // One grab, one release and one new grab: the second suspend found nothing left to release.
    EXPECT_EQ(sim.hotKeys->changes.size(), 3u);
}

TEST_F(HotKeyCenterTest, UnregisterWhileSuspendedDropsTheParkedShortcut) {
    ASSERT_TRUE(center().registerKey("windows.leftHalf", kPick, [] {}));
    center().suspend();
    center().unregister("windows.leftHalf");
    // Nothing may come back here, since unregistering has to reach the parked shortcuts as well as
    // those in force.
    center().resume();
    EXPECT_TRUE(grabs().empty());
}

TEST_F(HotKeyCenterTest, ACombinationTakenWhileSuspendedIsReportedAtResume) {
    int runs = 0;
    ASSERT_TRUE(center().registerKey("colorpicker.pick", kPick, [&] { ++runs; }));
    ASSERT_TRUE(center().registerKey("presentation.loupe", kLoupe, [&] { ++runs; }));
    center().suspend();
    // Parked while suspended, as when a shortcut has just been recorded.
    EXPECT_TRUE(center().registerKey("presentation.toggle", kToggle, [&] { ++runs; }));
    sim.hotKeys->ownedElsewhere.insert({kToggle.keyCode, kToggle.modifierFlags()});
    sim.hotKeys->ownedElsewhere.insert({kPick.keyCode, kPick.modifierFlags()});

    const auto refused = center().resume();
    // Both kinds are reported: kPick was in force before the suspension, and kToggle was answered
    // with true while it could not yet be tried.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].id, "colorpicker.pick");
    EXPECT_EQ(refused[0].combo, kPick);
    EXPECT_EQ(refused[1].id, "presentation.toggle");
    EXPECT_EQ(refused[1].combo, kToggle);
    EXPECT_FALSE(center().isInForce("presentation.toggle"));
    EXPECT_TRUE(center().isInForce("presentation.loupe"));
    press(kLoupe);
    EXPECT_EQ(runs, 1);

    // Once the other program lets go, the next suspend and resume picks the key up again.
    sim.hotKeys->ownedElsewhere.clear();
    // No registerKey call is needed, because a refused shortcut stays with the center and is tried
    // again at each resume.
    center().suspend();
    EXPECT_TRUE(center().resume().empty());
    EXPECT_TRUE(center().isInForce("presentation.toggle"));
}

TEST_F(HotKeyCenterTest, ARefusedKeyIsStillAnsweredRefusedWhileAnotherIsRecorded) {
    sim.hotKeys->ownedElsewhere.insert({kPick.keyCode, kPick.modifierFlags()});
    EXPECT_FALSE(center().registerKey("windows.maximize", kPick, [] {}));
    EXPECT_TRUE(center().isRefused("windows.maximize"));
    int resumes = 0;
    // Observers run once the suspension has ended, so one that registers keys again gets real
    // answers from the system.
    auto observer = center().observeResume([&] {
        ++resumes;
        EXPECT_FALSE(center().isSuspended());
    });

    center().suspend();
    // The owner registers all its keys again because another one changed.
    EXPECT_FALSE(center().registerKey("windows.maximize", kPick, [] {}));
    EXPECT_TRUE(center().registerKey("windows.center", kToggle, [] {}));
    EXPECT_TRUE(center().isRefused("windows.maximize"));
    // A new combination for the refused id is answered like any other while suspended.
    EXPECT_TRUE(center().registerKey("presentation.loupe", kLoupe, [] {}));

    const auto refused = center().resume();
    // Only the key still held elsewhere is reported; the two registered for the first time during
    // the suspension are taken.
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].id, "windows.maximize");
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(center().isRefused("windows.maximize"));
    EXPECT_FALSE(center().isRefused("windows.center"));

    // Let go elsewhere: the parked key is taken at the next resume.
    sim.hotKeys->ownedElsewhere.clear();
    center().suspend();
    EXPECT_TRUE(center().resume().empty());
    EXPECT_TRUE(center().isInForce("windows.maximize"));
    EXPECT_FALSE(center().isRefused("windows.maximize"));
    EXPECT_EQ(resumes, 2);

    // After the release another suspend and resume leaves the count at 2.
    observer.release();
    center().suspend();
    center().resume();
    EXPECT_EQ(resumes, 2);
    // Unregistering forgets the refusal together with the shortcut.
    center().unregister("windows.maximize");
    EXPECT_FALSE(center().isRefused("windows.maximize"));
}

TEST_F(HotKeyCenterTest, PressesOfOtherRegistriesPassOnThroughTheSharedDispatcher) {
    int ours = 0;
    std::vector<platform::HotKeyID> theirs;
    ASSERT_TRUE(center().registerKey("colorpicker.pick", kPick, [&] { ++ours; }));
    // The screenshot tool's registry joins the same dispatcher after the center.
    auto handler = sim.hotKeys->addPressHandler([&](const platform::HotKeyID& id) {
        // Returning false leaves the press for the other handlers, and returning true claims it.
        if (id.signature != kVSTR)
            return false;
        theirs.push_back(id);
        return true;
    });
    // The number is 1, the same as that of colorpicker.pick, so only the signature separates the
    // two grabs.
    auto capture = sim.hotKeys->registerHotKey({kVSTR, 1}, 21, command | shift);
    ASSERT_TRUE(capture);

    press(KeyCombo(21, command | shift));
    press(kPick);
    EXPECT_EQ(ours, 1);
    EXPECT_EQ(theirs, (std::vector<platform::HotKeyID>{{kVSTR, 1}}));

    // A key of nobody's signature is answered by no one.
    sim.hotKeys->deliver({platform::fourCharCode("AMBX"), 1});
    sim.scheduler->drain();
    EXPECT_EQ(sim.hotKeys->unclaimed, (std::vector<platform::HotKeyID>{{platform::fourCharCode("AMBX"), 1}}));
    // The stray press also carried number 1; had the center looked at the number alone, its action
    // would have run a second time.
    EXPECT_EQ(ours, 1);
}

TEST_F(HotKeyCenterTest, AnActionMayReRegisterItsOwnId) {
    int runs = 0;
    // The action registers its own id while it is running, which replaces the very entry it was
    // started from. The center must not destroy the running action before it returns.
    std::function<void()> action = [&] {
        ++runs;
        EXPECT_TRUE(center().registerKey("newfile.menu", kToggle, action));
    };
    ASSERT_TRUE(center().registerKey("newfile.menu", kPick, action));
    press(kPick);
    press(kToggle);
    EXPECT_EQ(runs, 2);
    // The first registration took number 1, and the two runs took 2 and 3.
    EXPECT_EQ(grabs(), (decltype(grabs()){{3, kToggle}}));
}

TEST_F(HotKeyCenterTest, ACenterThatGoesAwayReleasesItsKeysAndRunsNothingLater) {
    int runs = 0;
    {
        // A center of the test's own, hiding the fixture's accessor of the same name, so that its
        // life ends at the closing brace.
        HotKeyCenter center;
        ASSERT_TRUE(center.registerKey("newfile.menu", kPick, [&] { ++runs; }));
        // Left undrained, so the action is still queued when the center is destroyed.
        sim.hotKeys->press(kPick.keyCode, kPick.modifierFlags());
    }
    EXPECT_TRUE(grabs().empty());
    // The queued turn runs after the center is gone and must neither touch it nor call the action.
    sim.scheduler->drain();
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace orbel
