/*
 * Exercises the settings, the saved switch counter and the self-test of SpacesModel against the
 * simulated desktop. An assignment is followed to both ends: the stored preferences and the effect
 * on the switcher. The model takes keys only once it is running and its settings have been
 * applied, so tests that press keys do both first. The self-test cases advance the simulated clock
 * and, where the arrival time matters, move the shown Space by hand.
 */
#include "SpacesFixture.h"

#include "SpacesKit/SpacesModel.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"

#include <QSignalSpy>

#include <limits>

namespace orbel::spaces::test {

class SpacesModelTest : public SpacesTest {
protected:
    SpacesModel& model() { return context().model<SpacesModel>(); }
    int writes() const { return sim.preferences->writeCount(kSuite); }
    QVariant stored(const QString& key) const { return sim.preferences->storedDomain(kSuite).value(key); }
};

// Reading a setting must not write its default back, and a model that is not running must not take
// the keys even though the keyboard setting reads true.
TEST_F(SpacesModelTest, AnEmptySuiteGivesTheDefaultsAndTouchesNothing) {
    EXPECT_TRUE(model().keyboard());
    EXPECT_FALSE(model().trackpad());
    EXPECT_TRUE(model().follow());
    EXPECT_FALSE(model().invertDirection());
    EXPECT_EQ(model().switchCount(), 0);
    EXPECT_EQ(model().testResult(), std::nullopt);
    EXPECT_EQ(model().stats(), SpaceSwitcher::Stats{});
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(switcher().hasKeyTap());
}

TEST_F(SpacesModelTest, StoredSettingsOfTheWrongKindReadAsTheirDefaults) {
    // The string "no" is not taken as a boolean, so keyboard falls back to true. The valid false
    // for follow still counts, and the missing trackpad entry gives its default.
    sim.preferences->preload(
        kSuite, {{"keyboard", "no"}, {"follow", false}, {"invertDirection", true}, {"switchCount", 12}});
    EXPECT_TRUE(model().keyboard());
    EXPECT_FALSE(model().follow());
    EXPECT_FALSE(model().trackpad());
    EXPECT_TRUE(model().invertDirection());
    EXPECT_EQ(model().switchCount(), 12);
}

TEST_F(SpacesModelTest, EveryAssignmentStoresAndAppliesButOnlyAChangeNotifies) {
    model().setRunning(true);
    QSignalSpy changed(&model(), &SpacesModel::changed);
    // Keyboard is already true by default, so the value does not change here. The signal comes
    // from the tap coming up, as setRunning alone had not applied the settings.
    model().setKeyboard(true);
    EXPECT_GE(changed.count(), 1); // the switcher's keyboard tap came up
    EXPECT_EQ(stored("keyboard"), QVariant(true));
    EXPECT_TRUE(switcher().hasKeyTap());
    EXPECT_TRUE(model().keyboardActive());
    // With value and tap both unchanged, a second identical assignment still costs one write but
    // stays silent.
    const int before = writes();
    changed.clear();
    model().setKeyboard(true);
    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(changed.count(), 0);
    model().setKeyboard(false);
    EXPECT_FALSE(switcher().hasKeyTap());
    EXPECT_GE(changed.count(), 1);
    model().setInvertDirection(true);
    EXPECT_TRUE(switcher().invertDirection);
    model().setTrackpad(true);
    EXPECT_TRUE(sim.spaces->isTappingGestures());
    EXPECT_TRUE(model().trackpadActive());
}

TEST_F(SpacesModelTest, TheCounterIsWrittenByTheHealthCheckOnlyAfterSwitches) {
    model().setRunning(true);
    // Running without applied settings holds no keys, and the presses below would pass straight
    // through.
    model().applyToSwitcher();
    for (int i = 0; i < 3; ++i) {
        keyDown(kRightArrow);
        keyUp(kRightArrow);
    }
    EXPECT_EQ(model().switchCount(), 3);
    // The count lives in memory between health checks: the model already says 3 while the store
    // has no entry at all.
    EXPECT_FALSE(stored("switchCount").isValid());
    const int before = writes();
    model().healthCheck();
    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(stored("switchCount").toLongLong(), 3);
    EXPECT_EQ(model().stats().switched, 3);
    // Positions count from 1: three steps right from the first of four Spaces end at 4 of 4.
    EXPECT_EQ(model().position(), (spacelayout::Position{4, 4}));
    // Nothing was switched since the last save, so the second check leaves the store alone.
    model().healthCheck();
    EXPECT_EQ(writes(), before + 1);
}

TEST_F(SpacesModelTest, TheCounterKeepsSixtyFourBitsAndStopsAtTheTop) {
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    struct Case {
        QVariant stored;
        qint64 read;
        qint64 afterOneSwitch;
    };
    // The first three values lie beyond or at the edge of 32 bits, so a narrower integer anywhere
    // on the way would spoil them: 2147483647 has to become 2147483648. At the 64-bit top the
    // counter stays put instead of wrapping. A negative value reads as 0, so one switch gives 1,
    // and a double too large for the type reads as the top.
    const Case cases[] = {
        {qint64(1099511627776), 1099511627776, 1099511627777},
        {qint64(3000000000), 3000000000, 3000000001},
        {qint64(2147483647), 2147483647, 2147483648},
        {top, top, top},
        {qint64(-5), 0, 1},
        {1e30, top, top},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.stored.toString().toStdString());
        context().defaults("spaces")->set("switchCount", each.stored);
        // Each case needs its own model, because the value under test is the one found in the
        // store at the start. The local name hides the fixture's model() inside the loop.
        SpacesModel model(context());
        EXPECT_EQ(model.switchCount(), each.read);
        model.setRunning(true);
        model.applyToSwitcher();
        // Every case moves one Space to the right. Without going back to the first, the fourth
        // press would meet the edge of the four Spaces and switch nothing.
        sim.spaces->layOut(4, 0);
        keyDown(kRightArrow);
        keyUp(kRightArrow);
        EXPECT_EQ(model.switchCount(), each.afterOneSwitch);
        model.saveSwitchCount();
        EXPECT_EQ(stored("switchCount").toLongLong(), each.afterOneSwitch);
        // Stopped before the next case starts another model on the same context.
        model.setRunning(false);
    }
}

TEST(SpacesModelMessageTest, TheSelfTestMessageNamesTheSpacesAndSlowSwitches) {
    struct Case {
        int start, expected, reached;
        long long ms;
        QString message;
    };
    // Spaces are passed from 0 and named from 1, so start 1 and expected 2 print as "2 → 3".
    // Exactly 150 ms still counts as quick and 151 is the first slow value. In the last case the
    // switch set out from 1 towards 2 but reached 0, the opposite neighbour, which is reported as
    // a reversed direction whatever the time.
    const Case cases[] = {
        {1, 2, 2, 87, "Área de trabalho 2 → 3 em 87 ms"},
        {0, 1, 1, 150, "Área de trabalho 1 → 2 em 150 ms"},
        {0, 1, 1, 151, "Área de trabalho 1 → 2 em 151 ms (devagar: parece ter animado)"},
        {1, 2, 0, 40,
         "Foi para a área de trabalho 1 em vez da 3: sentido trocado. Ligue \"Inverter o sentido\" abaixo."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpacesModel::testMessage(c.start, c.expected, c.reached, c.ms), c.message);
}

TEST_F(SpacesModelTest, TheSelfTestWatchesTheSpaceUntilItChangesOrASecondHasPassed) {
    // Requests are recorded but do not move the display, so the loop decides when, where and
    // whether each switch arrives.
    sim.spaces->switchesLand = false;
    struct Case {
        const char* name;
        int start;
        bool right;
        std::optional<int> landsOn;
        double after;
        QString messageStart;
    };
    const Case cases[] = {
        {"fast", 1, true, 2, 0.08, "Área de trabalho 2 → 3 em "},
        {"slow", 0, true, 1, 0.3, "Área de trabalho 1 → 2 em "},
        {"wrong way", 1, true, 0, 0.05, "Foi para a área de trabalho 1 em vez da 3"},
        {"never", 1, false, std::nullopt, 1.2,
         "A área de trabalho não mudou em 1 s: o gerenciador de janelas recusou a troca."},
    };
    for (const Case& c : cases) {
        sim.spaces->layOut(3, c.start);
        wait(1);
        model().test(c.right);
        EXPECT_EQ(model().testResult(), QString("Medindo…")) << c.name;
        // The result must still be open shortly before the end: 20 ms ahead of the wanted time, or
        // at 0.9 s when nothing will arrive. For the slow case the Space changes at 0.28 s and
        // must be noticed by 0.30 s. For the last one the remaining 0.3 s leads past the
        // one-second limit.
        const double early = c.landsOn ? c.after - 0.02 : 0.9;
        wait(early);
        EXPECT_EQ(model().testResult(), QString("Medindo…")) << c.name;
        if (c.landsOn)
            sim.spaces->displayList[0].current = std::uint64_t(*c.landsOn + 1);
        wait(c.after - early);
        const QString result = model().testResult().value_or("");
        EXPECT_TRUE(result.startsWith(c.messageStart)) << c.name << ": " << result.toStdString();
        // Only the 0.3 s case exceeds the 150 ms limit. The wrong-way and refused messages carry
        // no remark about speed.
        EXPECT_EQ(result.contains("devagar"), std::string(c.name) == "slow") << c.name;
        EXPECT_TRUE(sim.log->lines.contains("Espaços (teste): " + result)) << c.name;
    }
    // Requests are counted when made: all four add one, including the one that never arrived.
    EXPECT_EQ(model().switchCount(), 4);
}

// These three tests end at once with a message and never enter the measuring state, as there is no
// neighbour to go to or no known place to start from.
TEST_F(SpacesModelTest, TheSelfTestNamesTheEdgeAndAnUnreadableLayout) {
    sim.spaces->layOut(3, 2);
    model().test(true);
    EXPECT_EQ(model().testResult(), QString("Já está na última área de trabalho: teste para o outro lado."));
    EXPECT_EQ(switcher().stats().edge, 1);
    sim.spaces->layOut(3, 0);
    model().test(false);
    EXPECT_EQ(model().testResult(), QString("Já está na primeira área de trabalho: teste para o outro lado."));
    // The three Spaces have ids 1 to 3, so 7 matches none of them and the current position cannot
    // be determined.
    sim.spaces->displayList[0].current = 7;
    model().test(true);
    EXPECT_EQ(model().testResult(), QString("Não deu para ler as áreas de trabalho desta tela."));
    EXPECT_TRUE(sim.spaces->posted.empty());
}

TEST_F(SpacesModelTest, ASecondTestAbandonsTheFirst) {
    sim.spaces->switchesLand = false;
    model().test(true);
    wait(0.5);
    model().test(true);
    // The first test's second has run out by now; only the second one's measure counts.
    wait(0.6);
    EXPECT_EQ(model().testResult(), QString("Medindo…"));
    // The abandoned test must stay out of the log too; had it gone on, its timeout at 1.0 s would
    // have left a line by now.
    EXPECT_EQ(sim.log->lines.filter("Espaços (teste)").size(), 0);
}

} // namespace orbel::spaces::test
