/*
 * Drives an AwakeModel on the simulated platform and reads back what it holds, says and stores.
 * Periods switched on by hand come from activate and extend, automatic ones from startAutomation
 * and the triggers set on the model, and the two are held as separate assertions. The tests change
 * the simulated machine, let the scheduler run, then compare assertions, status line and pending
 * timers. Time moves in two ways: advance() runs the timers that fall due, while setNow() moves
 * the wall clock alone, which is how a period can be past its end with no tick having noticed.
 */
#include "AwakeFixture.h"

#include "AwakeKit/AwakeTexts.h"
#include "Platform/Preferences.h"

#include <functional>
#include <vector>

namespace orbel::awake::test {

namespace {

// The text is what remainingShortText must give for that many seconds.
struct RemainingCase {
    double seconds;
    const char* text;
};

// One starting state for extend(15), with the end it must lead to.
struct ExtendCase {
    const char* name;
    // Minutes of the running period; nullopt: open-ended.
    std::optional<int> period;
    // When false the model stays switched off and period is not used.
    bool active;
    // Seconds the clock moves on before extending by 15 minutes, with no tick between.
    double elapsed;
    // The end afterwards, in seconds from the extension; nullopt: none.
    std::optional<double> endsIn;
};

} // namespace

// The test stores nothing beforehand, so these are the defaults of the settings. Having no trigger
// set and launch activation off is what leaves the assertions empty here.
TEST_F(AwakeTest, AFreshSuiteKeepsTheDisplayOnShowsTheIconAndAutomatesNothing) {
    EXPECT_TRUE(model().keepDisplayOn());
    EXPECT_TRUE(model().showsMenuBarIcon());
    EXPECT_TRUE(model().showsRemainingTime());
    EXPECT_FALSE(model().activateOnLaunch());
    EXPECT_FALSE(model().autoOnPower());
    EXPECT_FALSE(model().autoWithExternalDisplay());
    EXPECT_TRUE(model().autoApps().empty());
    EXPECT_FALSE(model().isActive());
    EXPECT_EQ(model().statusLine(), "O computador dorme normalmente");
    EXPECT_TRUE(assertions().held.empty());
}

// The values go into the suite before the test first asks for the model. A string under
// keepDisplayOn is not a boolean, so it reads as the default, true, and is not interpreted as a
// refusal. The valid false beside it is still honoured: one bad value does not reset the others.
TEST_F(AwakeTest, StoredValuesOfTheWrongKindReadAsTheirDefaultsAndBadListsStayStored) {
    auto suite = context().defaults("awake");
    suite->set("keepDisplayOn", "no");
    suite->set("showsMenuBarIcon", false);
    suite->set("autoApps", QByteArray(R"([{"bundleID":"zoom"}])"));
    EXPECT_TRUE(model().keepDisplayOn());
    EXPECT_FALSE(model().showsMenuBarIcon());
    EXPECT_TRUE(model().autoApps().empty());
    // The entry has no name, so the list reads as empty, but reading must not write that empty
    // list back over the stored bytes.
    EXPECT_EQ(suite->data("autoApps"), QByteArray(R"([{"bundleID":"zoom"}])"));
}

TEST_F(AwakeTest, TheAppListIsStoredAsCompactJsonAndReadBackInAnyMemberOrder) {
    // The quotes in the first name must come out escaped, and the accented letter in the second
    // must stay as plain UTF-8 instead of becoming an escape sequence.
    model().setAutoApps({{"zoom", "Zoom \"call\""}, {"code", "Código"}});
    const QByteArray stored = *context().defaults("awake")->data("autoApps");
    EXPECT_EQ(
        stored,
        QByteArray(R"([{"bundleID":"zoom","name":"Zoom \"call\""},{"bundleID":"code","name":"Código"}])"));
    EXPECT_EQ(decodeAutoApps(stored), model().autoApps());

    // Spaces, another member order and an unknown member are all accepted; only the two known
    // members count.
    const auto reordered = decodeAutoApps(R"([ {"name": "Zoom", "extra": 1, "bundleID": "zoom"} ])");
    ASSERT_TRUE(reordered);
    EXPECT_EQ(*reordered, (std::vector<AutoApp>{{"zoom", "Zoom"}}));
    // The result is no list at all, not a shorter one, as soon as the text is not an array of
    // objects that have both members as strings.
    for (const char* bad : {"", "{}", "[1]", R"([{"bundleID":"a","name":2}])", R"([{"name":"a"}])"})
        EXPECT_FALSE(decodeAutoApps(bad)) << bad;
}

TEST_F(AwakeTest, RemainingTimeIsRoundedUpToWholeMinutes) {
    // 3541 seconds is just over 59 minutes, rounds up to 60 and so reads "1h", not "60 min". 3601
    // seconds rounds up to 61 minutes and reads "1h01", with the minutes padded to two digits; at
    // a full hour they are left out.
    const RemainingCase cases[] = {
        {0, "0 min"},   {1, "1 min"},   {25 * 60, "25 min"}, {59 * 60 + 1, "1h"}, {3600, "1h"},
        {3601, "1h01"}, {3900, "1h05"}, {7200, "2h"},        {8 * 3600, "8h"},
    };
    for (const RemainingCase& c : cases)
        EXPECT_EQ(remainingShortText(c.seconds), c.text) << c.seconds;
}

// The end is noticed by a tick every 15 seconds, so the second half moves the clock to just before
// and then onto a tick.
TEST_F(AwakeTest, ATimedPeriodHoldsTheAssertionCountsDownByTicksAndEndsAtTheFirstTickPastItsEnd) {
    model().activate(30);
    EXPECT_TRUE(model().isActive());
    EXPECT_EQ(model().remainingShort(), "30 min");
    EXPECT_TRUE(
        model().statusLine().startsWith("Computador e tela acordados até " + timeOfDay(*model().endsAt())));
    EXPECT_TRUE(model().statusLine().endsWith("(faltam 30 min)"));
    const auto held = onlyAssertion();
    EXPECT_EQ(held.kind, Kind::displayAndSystem);
    EXPECT_EQ(held.name, "Tavrin Orbel · Acordado");

    // A second activation replaces the end instead of adding to it.
    model().activate(1);
    // The one minute replaces the 30, and the assertion of the first activation is not left behind
    // next to the new one.
    EXPECT_EQ(model().remainingShort(), "1 min");
    EXPECT_EQ(assertions().held.size(), 1u);

    advance(14);
    EXPECT_EQ(model().remaining(), 60.0); // measured at the last tick, not the clock
    advance(1);
    EXPECT_EQ(model().remaining(), 45.0);
    // This makes 59 seconds in total. The last tick was at 45, so the period still stands; the
    // tick at 60 ends it and releases the assertion.
    advance(44);
    EXPECT_TRUE(model().isActive());
    advance(1);
    EXPECT_FALSE(model().isActive());
    EXPECT_FALSE(model().endsAt());
    EXPECT_TRUE(assertions().held.empty());
    EXPECT_EQ(model().statusLine(), "O computador dorme normalmente");
}

TEST_F(AwakeTest, ExtendingLengthensFromTheEndOrFromNowAndStartsAPeriodWhenOff) {
    // With ten minutes left the new end is 10 + 15 = 25 minutes away. In the second case the
    // one-minute period ended 10 seconds ago, and the 15 minutes count from now, not from that old
    // end, which would give 14 minutes 50. A period without an end keeps having none, and a model
    // that is off starts a fresh 15 minutes.
    const ExtendCase cases[] = {
        {"ten minutes left", 10, true, 0, 25 * 60},
        {"past the end, before the tick", 1, true, 70, 15 * 60},
        {"open-ended", std::nullopt, true, 0, std::nullopt},
        {"off", std::nullopt, false, 0, 15 * 60},
    };
    for (const ExtendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one model, so each starts by clearing what the previous one left active.
        model().deactivate();
        if (c.active)
            model().activate(c.period);
        // The wall clock moves on without a tick.
        sim.scheduler->setNow(sim.scheduler->now().addSecs(qint64(c.elapsed)));
        int changes = 0;
        // Set only around extend, so that the activation above is not counted, and cleared
        // afterwards because the callback refers to a local of this turn of the loop.
        model().onChange = [&] { ++changes; };
        model().extend(15);
        model().onChange = nullptr;
        // One extension gives one notice, also when it starts a period or finds the old one
        // already past its end.
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(model().isActive());
        EXPECT_EQ(model().endsAt(),
                  c.endsIn ? std::optional(sim.scheduler->now().addSecs(qint64(*c.endsIn))) : std::nullopt);
        EXPECT_EQ(assertions().held.size(), 1u);
    }
}

TEST_F(AwakeTest, AutomaticReasonsFollowTheListThenMainsThenTheExternalDisplay) {
    // Making the first screen external gives the display trigger its reason without adding a
    // second screen.
    sim.screens->list.front().builtIn = false;
    model().setAutoApps({{"zoom", "Zoom"}, {"code", "Code"}, {"org.kde.kdenlive", "Kdenlive"}});
    model().setAutoOnPower(true);
    model().setAutoWithExternalDisplay(true);
    // Kdenlive starts before Zoom, yet Zoom is named first below, because the order of the chosen
    // list decides. Code is on the list but not running, so it gives no reason.
    run("org.kde.kdenlive", 20);
    run("zoom", 21);
    model().startAutomation();
    EXPECT_EQ(model().autoReasons(),
              QStringList({"Zoom aberto", "Kdenlive aberto", "na tomada", "com tela externa"}));
    EXPECT_EQ(model().statusLine(),
              "Computador e tela acordados: Zoom aberto, Kdenlive aberto, na tomada, com tela externa");
    // Four reasons share a single assertion.
    EXPECT_EQ(onlyAssertion().name, "Tavrin Orbel · Acordado (automático)");
    // isActive speaks only of a period switched on by hand; automation alone leaves it false.
    EXPECT_FALSE(model().isActive());
}

TEST_F(AwakeTest, AnUnknownPowerSourceIsNotMains) {
    model().setAutoOnPower(true);
    model().startAutomation();
    // The simulated machine is on mains from the start, so the reason holds before the source is
    // ever set.
    EXPECT_EQ(model().autoReasons(), QStringList{"na tomada"});
    // Each turn ends back on mains, so both kinds are tested as a change away from a reason that
    // held.
    for (auto kind : {platform::PowerSourceKind::unknown, platform::PowerSourceKind::battery}) {
        sim.powerSource->set(kind);
        sim.scheduler->drain();
        EXPECT_TRUE(model().autoReasons().isEmpty());
        EXPECT_TRUE(assertions().held.empty());
        sim.powerSource->set(platform::PowerSourceKind::mains);
        sim.scheduler->drain();
        EXPECT_EQ(model().autoReasons(), QStringList{"na tomada"});
    }
}

TEST_F(AwakeTest, TheAutomaticAssertionLivesWhileAnyReasonHoldsAndComesBackWithTheDisplay) {
    model().setAutoApps({{"zoom", "Zoom"}});
    model().setAutoWithExternalDisplay(true);
    // A copy of the existing screen, given its own id, so that it can be taken away and brought
    // back later.
    platform::Screen external = sim.screens->list.front();
    external.id = "2";
    external.builtIn = false;
    sim.screens->list.push_back(external);
    model().startAutomation();
    // Copied, not referenced: the ids in it are compared with those held later on.
    const auto first = assertions().held;
    ASSERT_EQ(first.size(), 1u);

    run("zoom", 30);
    EXPECT_EQ(model().autoReasons(), QStringList({"Zoom aberto", "com tela externa"}));
    // The same id means that the assertion was kept when a second reason joined, not released and
    // made again. The same must hold below, when the reason that first created it goes away.
    EXPECT_EQ(assertions().held.begin()->first, first.begin()->first);

    sim.screens->list.pop_back();
    sim.screens->notifyChanged();
    EXPECT_EQ(model().autoReasons(), QStringList{"Zoom aberto"});
    EXPECT_EQ(assertions().held.begin()->first, first.begin()->first);

    sim.workspace->quit("zoom");
    sim.scheduler->drain();
    // The last reason is gone, so nothing may be held any longer.
    EXPECT_TRUE(assertions().held.empty());

    sim.screens->list.push_back(external);
    sim.screens->notifyChanged();
    EXPECT_EQ(model().autoReasons(), QStringList{"com tela externa"});
    ASSERT_EQ(assertions().held.size(), 1u);
    // A new id, since the earlier assertion was released and cannot be taken up again.
    EXPECT_NE(assertions().held.begin()->first, first.begin()->first);
}

TEST_F(AwakeTest, OnlyTheChosenAppsRunningInThisSessionKeepTheComputerAwake) {
    model().setAutoApps({{"zoom", "Zoom"}});
    // The same user runs Zoom in another session: no window of it on this desktop.
    sim.workspace->start({"zoom", 40, "Zoom", "/apps/zoom.desktop", false});
    model().startAutomation();
    sim.scheduler->drain();
    EXPECT_TRUE(model().autoReasons().isEmpty());
    EXPECT_TRUE(assertions().held.empty());

    // run() marks the application as one of this session through the last field, which was false
    // for the instance above.
    run("zoom", 30);
    EXPECT_EQ(model().autoReasons(), QStringList{"Zoom aberto"});
    EXPECT_EQ(assertions().held.size(), 1u);

    // Quit here; the other session's instance runs on.
    std::erase_if(sim.workspace->running,
                  [](const platform::RunningApplication& app) { return app.pid == 30; });
    // Taking the entry out of the list reports nothing, so it is the check every 15 seconds that
    // must find it. The entry with pid 40 is still there and must not count.
    advance(15);
    EXPECT_TRUE(model().autoReasons().isEmpty());
    EXPECT_TRUE(assertions().held.empty());
}

TEST_F(AwakeTest, TheHandAndAutomaticAssertionsAreIndependent) {
    model().setAutoOnPower(true);
    model().startAutomation();
    model().activate(1);
    EXPECT_EQ(assertions().held.size(), 2u);
    // While both are held the status line tells of the period set by hand, not of the automatic
    // reasons.
    EXPECT_TRUE(model().statusLine().contains("até "));

    // The minute runs out at a tick and takes only its own assertion; the status line then falls
    // back to the automatic reason.
    advance(60);
    EXPECT_FALSE(model().isActive());
    EXPECT_EQ(onlyAssertion().name, "Tavrin Orbel · Acordado (automático)");
    EXPECT_EQ(model().statusLine(), "Computador e tela acordados: na tomada");

    model().activate(std::nullopt);
    // The other way round: stopping automation must leave the assertion set by hand in place.
    model().stopAutomation();
    EXPECT_EQ(onlyAssertion().name, "Tavrin Orbel · Acordado");
    EXPECT_EQ(model().statusLine(), "Computador e tela acordados até você desligar");
}

TEST_F(AwakeTest, SwitchingTheDisplaySettingRemakesTheHeldAssertionsWithTheOtherKind) {
    model().setAutoOnPower(true);
    model().startAutomation();
    model().activate(std::nullopt);
    // Both the hand and the automatic assertion have to change kind, and neither may be lost or
    // doubled on the way.
    model().setKeepDisplayOn(false);
    ASSERT_EQ(assertions().held.size(), 2u);
    for (const auto& [id, held] : assertions().held)
        EXPECT_EQ(held.kind, Kind::systemOnly) << held.name.toStdString();
    EXPECT_EQ(model().statusLine(), "Computador acordado (a tela pode apagar) até você desligar");

    model().deactivate();
    // Nothing is active by hand now, so only the automatic assertion is remade; switching the
    // setting must not bring the other back.
    model().setKeepDisplayOn(true);
    EXPECT_EQ(onlyAssertion().kind, Kind::displayAndSystem);
    EXPECT_EQ(onlyAssertion().name, "Tavrin Orbel · Acordado (automático)");
    EXPECT_TRUE(context().defaults("awake")->boolValue("keepDisplayOn"));
}

TEST_F(AwakeTest, ARefusedAssertionIsToldAndLeavesNothingSwitchedOn) {
    // Every request for an assertion fails with this code until it is reset below.
    assertions().refuseWith = 5;
    model().activate(30);
    EXPECT_FALSE(model().isActive());
    EXPECT_FALSE(model().endsAt());
    EXPECT_EQ(model().statusLine(), "Não foi possível manter o computador acordado (erro 5)");
    EXPECT_TRUE(sim.log->contains("Acordado: não foi possível criar a asserção de energia (5)"));
    // A refused activation must not leave a tick running for a period that never began.
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);

    // Automation keeps trying at each check and holds on once the system agrees.
    model().setAutoOnPower(true);
    model().startAutomation();
    // The machine is on mains, but the reasons stay empty while no assertion could be obtained for
    // them.
    EXPECT_TRUE(model().autoReasons().isEmpty());
    assertions().refuseWith.reset();
    advance(15);
    EXPECT_EQ(model().autoReasons(), QStringList{"na tomada"});
    EXPECT_EQ(assertions().held.size(), 1u);
    model().activate(std::nullopt);
    // An activation that succeeds replaces the error text of the earlier refusal.
    EXPECT_EQ(model().statusLine(), "Computador e tela acordados até você desligar");
}

// Setting a trigger only records it while automation is stopped. The start evaluates them all at
// once, without waiting for a check, and the stop releases the assertion and leaves no timer
// behind.
TEST_F(AwakeTest, TriggersChangedWhileStoppedHoldNothingUntilAutomationStarts) {
    run("zoom", 40);
    model().setAutoApps({{"zoom", "Zoom"}});
    model().setAutoOnPower(true);
    EXPECT_TRUE(assertions().held.empty());
    EXPECT_TRUE(model().autoReasons().isEmpty());
    model().startAutomation();
    EXPECT_EQ(model().autoReasons(), QStringList({"Zoom aberto", "na tomada"}));
    model().stopAutomation();
    EXPECT_TRUE(assertions().held.empty());
    EXPECT_TRUE(model().autoReasons().isEmpty());
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
}

TEST_F(AwakeTest, AutomationChecksPeriodicallyOnlyWhileATriggerIsSet) {
    // A trigger, with the function that sets it when given true and clears it when given false.
    struct Case {
        const char* name;
        std::function<void(AwakeModel&, bool)> set;
    };
    const std::vector<Case> cases = {
        {"apps",
         [](AwakeModel& m, bool on) {
             m.setAutoApps(on ? std::vector<AutoApp>{{"zoom", "Zoom"}} : std::vector<AutoApp>{});
         }},
        {"mains", [](AwakeModel& m, bool on) { m.setAutoOnPower(on); }},
        {"external display", [](AwakeModel& m, bool on) { m.setAutoWithExternalDisplay(on); }},
    };
    model().startAutomation();
    EXPECT_TRUE(model().isAutomationRunning());
    // Nothing set: no check could find a reason, so nothing wakes.
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(model(), true);
        // Comparing the whole list proves that there is exactly one repeating timer, so a trigger
        // set while automation runs does not add a second.
        EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{15});
        c.set(model(), false);
        EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
    }
    // Set before the start: the check comes with it, and leaves with the stop.
    model().stopAutomation();
    model().setAutoOnPower(true);
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
    model().startAutomation();
    EXPECT_EQ(sim.scheduler->repeatingIntervals(), std::vector<double>{15});
    model().stopAutomation();
    EXPECT_FALSE(model().isAutomationRunning());
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty());
}

TEST_F(AwakeTest, ATriggerSetWhileAutomationRunsIsCheckedPeriodically) {
    model().startAutomation();
    run("zoom", 30);
    // Zoom was already running when it was put on the list. The model looks at once, as no time
    // passes before the reason is read.
    model().setAutoApps({{"zoom", "Zoom"}});
    EXPECT_EQ(model().autoReasons(), QStringList{"Zoom aberto"});
    // A quit nobody reports is found by the next periodic check.
    std::erase_if(sim.workspace->running,
                  [](const platform::RunningApplication& app) { return app.pid == 30; });
    advance(15);
    EXPECT_TRUE(model().autoReasons().isEmpty());
    EXPECT_TRUE(assertions().held.empty());
}

TEST_F(AwakeTest, AddingAnApplicationTakesItsIdentityOnceAndItsNameWithoutDotApp) {
    // Adding the same file twice leaves one entry, and a path that is not in the catalogue adds
    // none. The catalogue name is "Code.app Studio.app", so ".app" is removed wherever it stands
    // and not just at the end, giving "Code Studio".
    model().addAutoApp("/apps/code.desktop");
    model().addAutoApp("/apps/code.desktop");
    model().addAutoApp("/apps/missing.desktop");
    EXPECT_EQ(model().autoApps(), (std::vector<AutoApp>{{"code", "Code Studio"}}));
    // setAutoApps takes a list with duplicates as it is, so removing by identity has to take out
    // both Zoom entries.
    model().setAutoApps({{"zoom", "Zoom"}, {"code", "Code"}, {"zoom", "Zoom"}});
    model().removeAutoApp("zoom");
    EXPECT_EQ(model().autoApps(), (std::vector<AutoApp>{{"code", "Code"}}));
}

} // namespace orbel::awake::test
