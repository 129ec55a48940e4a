/*
 * Runs the AwakeTool with its status item and menu on the simulated platform. The tests change the
 * model or trigger menu entries, then look at the item's icon, title and tooltip, or at the model,
 * to see that each follows the other. start() brings up the item and automation and applies launch
 * activation; stop() takes all of it down. The item can disappear and be replaced, so it is asked
 * for anew through item() each time.
 */
#include "AwakeFixture.h"

#include "AwakeKit/AwakeTool.h"

#include <QMenu>

namespace orbel::awake::test {

namespace {

// QIcon has no comparison by content, so both icons are drawn at the same size and pixel ratio and
// the images are compared.
QImage imageOf(const QIcon& icon) {
    return icon.pixmap(QSize(18, 18), 2.0).toImage();
}

// The titles of a submenu's entries, by the title of the entry that opens it.
QStringList submenuTitles(QMenu* menu, const QString& title) {
    QStringList titles;
    for (QAction* action : menu->actions()) {
        // An entry with the title but no submenu is passed over, as it has no entries to list.
        if (action->text() == title && action->menu()) {
            for (QAction* entry : action->menu()->actions())
                titles << entry->text();
        }
    }
    return titles;
}

} // namespace

class AwakeToolTest : public AwakeTest {
protected:
    // The base goes first, since the tool is built on the context it sets up.
    void SetUp() override {
        AwakeTest::SetUp();
        tool = std::make_unique<AwakeTool>(context());
    }
    void TearDown() override {
        // The tool goes before the simulated platform it was built on is torn down.
        tool.reset();
        AwakeTest::TearDown();
    }
    platform::sim::SimStatusItem* item() {
        // Stays null when the tool has no item, so a test can check for that before reading from
        // it.
        return static_cast<platform::sim::SimStatusItem*>(tool->statusItem());
    }
    // The own item's menu as it opens, and the menu object while it is open.
    QStringList openMenu(std::function<void(QMenu*)> whileOpen = {}) {
        // Replaces the hook at every call. A call without one clears the last, which may refer to
        // locals of an earlier step.
        item()->whileMenuOpen = std::move(whileOpen);
        item()->click();
        return item()->lastMenu;
    }

    std::unique_ptr<AwakeTool> tool;
};

TEST_F(AwakeToolTest, AFreshStartShowsTheEmptyCupWithoutTitleAndLaunchActivationFillsIt) {
    tool->start();
    ASSERT_TRUE(item());
    EXPECT_EQ(imageOf(item()->icon), imageOf(AwakeTool::statusIcon("cup.and.saucer")));
    EXPECT_EQ(item()->title, "");
    EXPECT_EQ(item()->toolTip, "O computador dorme normalmente");
    tool->stop();

    // Launch activation is applied by start(), hence the stop before and the second start after
    // the setting is changed.
    model().setActivateOnLaunch(true);
    tool->start();
    EXPECT_EQ(imageOf(tool->statusItem() ? item()->icon : QIcon()),
              imageOf(AwakeTool::statusIcon("cup.and.saucer.fill")));
    EXPECT_EQ(item()->toolTip, "Computador e tela acordados até você desligar");
    // A period without an end has no remaining time to show, so the title stays empty although the
    // cup is full.
    EXPECT_EQ(item()->title, "");
}

TEST_F(AwakeToolTest, TheTitleCountsDownWithTheTickAndGoesWithTheSetting) {
    tool->start();
    model().activate(30);
    EXPECT_EQ(item()->title, " 30 min");
    // Giving the item a newly made icon would change this key, which makes it a sign of whether
    // the item was drawn again.
    const qint64 drawn = item()->icon.cacheKey();
    // 29 minutes 45 seconds are left and round up to the same 30. After another 45 seconds exactly
    // 29 minutes remain and the title changes.
    advance(15);
    EXPECT_EQ(item()->title, " 30 min");
    // A tick that changes nothing shown does not draw the item again.
    EXPECT_EQ(item()->icon.cacheKey(), drawn);
    advance(45);
    EXPECT_EQ(item()->title, " 29 min");
    model().setShowsRemainingTime(false);
    EXPECT_EQ(item()->title, "");
}

TEST_F(AwakeToolTest, TheMenuOffersWhatTheStateAllows) {
    tool->start();
    model().setAutoOnPower(true);
    // An automatic reason alone fills the cup, but there is no countdown for the title.
    EXPECT_EQ(imageOf(item()->icon), imageOf(AwakeTool::statusIcon("cup.and.saucer.fill")));
    EXPECT_EQ(item()->title, "");
    QStringList durations;
    // Held only automatically, the model is not active by hand, so the menu still offers to switch
    // it on. The submenu is read while the menu is open.
    EXPECT_EQ(openMenu([&](QMenu* menu) { durations = submenuTitles(menu, "Manter acordado por…"); }),
              QStringList({"[Acordado]", "Computador e tela acordados: na tomada", "Manter acordado",
                           "Manter acordado por…", "---", "Ajustes…"}));
    EXPECT_EQ(durations, QStringList({"5 minutos", "15 minutos", "30 minutos", "1 hora", "2 horas", "4 horas",
                                      "8 horas"}));

    model().activate(std::nullopt);
    const QStringList openEnded = openMenu();
    EXPECT_TRUE(openEnded.contains("Deixar o computador dormir"));
    // Without an end there is nothing to extend; the entry appears only for the timed period
    // below.
    EXPECT_FALSE(openEnded.contains("Estender"));

    model().activate(30);
    QStringList extensions;
    openMenu([&](QMenu* menu) { extensions = submenuTitles(menu, "Estender"); });
    EXPECT_EQ(extensions, QStringList({"+ 15 minutos", "+ 30 minutos", "+ 1 hora", "Até desligar"}));
}

TEST_F(AwakeToolTest, MenuEntriesActOnTheModelAndSettingsOpenAtTheToolsPage) {
    tool->start();
    std::vector<std::optional<QString>> opened;
    context().setOpenSettingsHandler([&](const std::optional<QString>& id) { opened.push_back(id); });
    // The second duration in the submenu is 15 minutes.
    openMenu([](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->text() == "Manter acordado por…")
                action->menu()->actions().at(1)->trigger();
    });
    EXPECT_EQ(model().remainingShort(), "15 min");
    // The settings entry is the last one in the menu.
    openMenu([](QMenu* menu) { menu->actions().last()->trigger(); });
    EXPECT_EQ(opened, (std::vector<std::optional<QString>>{QString("awake")}));

    // The same tool can add its entries to a menu that is not its own. The first is a disabled
    // line that only informs; the second acts.
    QMenu shell;
    tool->appendMenuItems(&shell);
    ASSERT_GE(shell.actions().size(), 2);
    EXPECT_FALSE(shell.actions().first()->isEnabled());
    shell.actions().at(1)->trigger(); // "Deixar o computador dormir"
    EXPECT_FALSE(model().isActive());
}

TEST_F(AwakeToolTest, TheIconSettingTakesTheItemAwayAndBringsANewOne) {
    tool->start();
    ASSERT_TRUE(item());
    model().setShowsMenuBarIcon(false);
    EXPECT_FALSE(tool->statusItem());
    EXPECT_TRUE(sim.statusItems->items().empty());
    model().setShowsMenuBarIcon(true);
    EXPECT_TRUE(item());
    // Exactly one item: the old one must be gone from the platform, not just hidden beside the new
    // one.
    EXPECT_EQ(sim.statusItems->items().size(), 1u);
}

TEST_F(AwakeToolTest, StoppingReleasesBothAssertionsAndTheItemAndStartingTwiceChangesNothing) {
    model().setAutoOnPower(true);
    model().setActivateOnLaunch(true);
    tool->start();
    tool->start();
    // One assertion by hand from launch activation and one automatic from mains. A second start
    // that did its work again would show up as more assertions or a second item.
    EXPECT_EQ(assertions().held.size(), 2u);
    EXPECT_EQ(sim.statusItems->items().size(), 1u);
    tool->stop();
    tool->stop();
    EXPECT_FALSE(tool->isRunning());
    EXPECT_TRUE(assertions().held.empty());
    EXPECT_TRUE(sim.statusItems->items().empty());
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u);
}

} // namespace orbel::awake::test
