/*
 * Builds the panel block and the settings page over a model on the simulated platform and clicks
 * through them as a user would. State goes both ways: the widgets show what the model says, and
 * clicks on chips, switches and buttons change the model, after which the widgets must follow.
 * Because the views may show other chips or rows after a change, the tests look widgets up again
 * by title or row index instead of keeping them.
 */
#include "AwakeFixture.h"

#include "AwakeKit/AwakeInfo.h"
#include "AwakeKit/AwakePanelView.h"
#include "AwakeKit/AwakeSettingsView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SwitchToggle.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace orbel::awake::test {

namespace {

// One state of the model with everything the panel block must show for it.
struct PanelCase {
    const char* name;
    // Applied to a model that is off by hand and has no mains trigger, while automation is
    // running.
    std::function<void(AwakeModel&)> arrange;
    // No value means that the section has no accessory label at all.
    std::optional<QString> accessory;
    bool switchOn;
    QStringList chips;
};

// The chips that start a period. They are offered in every state except a timed one, which has
// extensions instead.
const QStringList kDurationChips{"15 min", "30 min", "1 h", "2 h", "4 h"};

QStringList chipTitles(const QWidget* view) {
    QStringList titles;
    for (const PanelChip* chip : view->findChildren<PanelChip*>())
        titles << chip->title();
    return titles;
}

// Gives the first chip with that title, or null when the view does not show it at the moment.
PanelChip* chip(const QWidget* view, const QString& title) {
    for (PanelChip* found : view->findChildren<PanelChip*>())
        if (found->title() == title)
            return found;
    return nullptr;
}

// Null when the row at that index is not a switch row.
SettingsSwitchRow* switchAt(SettingsSection* section, int index) {
    return qobject_cast<SettingsSwitchRow*>(section->row(index));
}

} // namespace

TEST_F(AwakeTest, ThePanelBlockShowsEachStateWithItsAccessorySwitchAndChips) {
    const PanelCase cases[] = {
        {"off", [](AwakeModel&) {}, std::nullopt, false, kDurationChips},
        {"automatic only", [](AwakeModel& m) { m.setAutoOnPower(true); }, QString("automático"), false,
         kDurationChips},
        {"open-ended", [](AwakeModel& m) { m.activate(std::nullopt); }, QString("até desligar"), true,
         kDurationChips},
        {"timed",
         [](AwakeModel& m) { m.activate(25); },
         QString("25 min"),
         true,
         {"+ 15 min", "+ 30 min", "+ 1 h", "∞"}},
    };
    // Automation has to run for the mains trigger of the second case to take effect at once.
    model().startAutomation();
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sources are cleared, since the model is shared and the previous case may have left
        // either one on.
        model().deactivate();
        model().setAutoOnPower(false);
        c.arrange(model());
        AwakePanelView view(toolInfo(), model());
        // Null both when there is no accessory and when it is not a KitLabel; the comparison below
        // treats either as none.
        auto* accessory = qobject_cast<KitLabel*>(view.section()->accessory());
        EXPECT_EQ(accessory ? std::optional(accessory->text()) : std::nullopt, c.accessory);
        const auto labels = view.section()->content()->findChildren<KitLabel*>();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.first()->text(), model().statusLine());
        // The switch stands for the period set by hand, so it is off when only automation keeps
        // the computer awake.
        EXPECT_EQ(view.findChild<SwitchToggle*>()->isChecked(), c.switchOn);
        EXPECT_EQ(chipTitles(&view), c.chips);
    }
}

TEST_F(AwakeTest, PanelChipsAndTheSwitchChangeTheModelAndTheBlockFollows) {
    // One view lives through the whole test, so what it shows later proves that it follows the
    // model.
    AwakePanelView view(toolInfo(), model());
    chip(&view, "30 min")->click();
    EXPECT_EQ(model().remainingShort(), "30 min");
    // Starting a timed period must have swapped the durations for the extensions.
    ASSERT_TRUE(chip(&view, "+ 15 min"));
    sim.scheduler->setNow(sim.scheduler->now().addSecs(31 * 60)); // past the end, before the tick
    chip(&view, "+ 15 min")->click();
    // The old end passed a minute ago, so the 15 minutes count from now.
    EXPECT_EQ(model().endsAt(), sim.scheduler->now().addSecs(15 * 60));

    view.findChild<SwitchToggle*>()->click();
    EXPECT_FALSE(model().isActive());
    EXPECT_TRUE(assertions().held.empty());
    EXPECT_EQ(chipTitles(&view), kDurationChips);
}

TEST_F(AwakeTest, TheSettingsPageNamesTheStateAndOffersTheSixDurations) {
    AwakeSettingsView page(model());
    EXPECT_EQ(switchAt(page.nowSection(), 0)->label()->titleLabel()->text(),
              "O computador dorme normalmente");

    model().setAutoOnPower(true);
    model().startAutomation();
    // Fetched again, because the row read before may not outlive the change of state.
    SettingsSwitchRow* now = switchAt(page.nowSection(), 0);
    EXPECT_EQ(now->label()->titleLabel()->text(), "Acordado sozinho");
    EXPECT_EQ(now->label()->detailLabel()->text(), "Computador e tela acordados: na tomada");
    // The row describes the automatic state in words, but its switch stays off because nobody
    // switched it on by hand.
    EXPECT_FALSE(now->toggle()->isChecked());

    QStringList captions;
    for (const QPushButton* button : page.nowSection()->row(1)->findChildren<QPushButton*>())
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"15 min", "30 min", "1 h", "2 h", "4 h", "8 h"}));
    // The third button is 1 h, and the time left is shown as "1h".
    page.nowSection()->row(1)->findChildren<QPushButton*>().at(2)->click();
    EXPECT_EQ(model().remainingShort(), "1h");
    EXPECT_EQ(switchAt(page.nowSection(), 0)->label()->titleLabel()->text(), "Computador acordado");
}

TEST_F(AwakeTest, TheOpenAppsMenuOffersRegularAppsNotListedYetInFileNameOrder) {
    // Our own application is put in the catalogue too, so its absence from the menu is not merely
    // because it cannot be found there.
    sim.workspace->catalogue.push_back(
        {"/apps/br.com.tavrin.orbel.desktop", "br.com.tavrin.orbel", "Orbel", {}});
    // Code runs as two processes. The last field is true for every entry except the helper, and
    // the script has no identity and no file.
    sim.workspace->running = {
        {"zoom", 1, "Zoom", "/apps/zoom.desktop", true},
        {"code", 2, "Code", "/apps/code.desktop", true},
        {"org.kde.kdenlive", 3, "Kdenlive", "/apps/org.kde.kdenlive.desktop", true},
        {"code", 4, "Code", "/apps/code.desktop", true},
        {"helper", 5, "Helper", "/apps/helper.desktop", false},
        {"br.com.tavrin.orbel", 6, "Orbel", "/apps/br.com.tavrin.orbel.desktop", true},
        {"", 7, "script", "", true},
    };
    model().setAutoApps({{"zoom", "Zoom"}});
    // Zoom is already listed, and the helper, our own application and the script without a file
    // are left out. Two processes of Code stay two entries, and code.desktop sorts before
    // org.kde.kdenlive.desktop although it started later in the list than Zoom.
    EXPECT_EQ(
        AwakeSettingsView::runningApps(model()),
        (std::vector<QString>{"/apps/code.desktop", "/apps/code.desktop", "/apps/org.kde.kdenlive.desktop"}));

    AwakeSettingsView page(model());
    QMenu* menu = nullptr;
    for (QPushButton* button : page.findChildren<QPushButton*>())
        if (button->text() == "Dos abertos")
            menu = button->menu();
    ASSERT_TRUE(menu);
    // The menu is not really opened here, so the signal that precedes opening is sent by hand
    // before the entries are read.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"Code Studio", "Code Studio", "Kdenlive"}));
    // Both entries stand for the same application, so triggering the two adds it once.
    menu->actions().at(1)->trigger();
    menu->actions().at(0)->trigger();
    EXPECT_EQ(model().autoApps(), (std::vector<AutoApp>{{"zoom", "Zoom"}, {"code", "Code Studio"}}));
}

TEST_F(AwakeTest, AppRowsTellWhichRunAndTheTrashRemovesEveryEntryOfTheApp) {
    // Zoom is running and Code is not, which is the difference between the two rows read below.
    run("zoom", 50);
    model().setAutoApps({{"zoom", "Zoom"}, {"code", "Code"}, {"zoom", "Zoom"}});
    AwakeSettingsView page(model());
    // The two switches, the three entries, then the row that adds.
    ASSERT_EQ(page.automationSection()->rowCount(), 6);
    // The texts of all labels in a row, in the order the row holds them.
    auto texts = [&](int row) {
        QStringList shown;
        for (const KitLabel* label : page.automationSection()->row(row)->findChildren<KitLabel*>())
            shown << label->text();
        return shown;
    };
    // Row 2 is the first application, after the two switches. Only a running application has the
    // second text.
    EXPECT_EQ(texts(2), QStringList({"Enquanto o Zoom estiver aberto", "Aberto agora"}));
    EXPECT_EQ(texts(3), QStringList({"Enquanto o Code estiver aberto"}));
    // The button on the first Zoom row also removes the second Zoom entry, because removal goes by
    // identity and not by position.
    page.automationSection()->row(2)->findChild<QToolButton*>()->click();
    EXPECT_EQ(model().autoApps(), (std::vector<AutoApp>{{"code", "Code"}}));
}

TEST_F(AwakeTest, TheRemainingTimeSwitchIsDisabledWithItsValueKeptWhileTheIconIsOff) {
    AwakeSettingsView page(model());
    // Row 0 is the switch for the icon, row 1 the one for the remaining time.
    switchAt(page.menuBarSection(), 0)->toggle()->click();
    EXPECT_FALSE(model().showsMenuBarIcon());
    SettingsSwitchRow* remaining = switchAt(page.menuBarSection(), 1);
    EXPECT_FALSE(remaining->isEnabled());
    // Disabled is not the same as off: the choice must still be there when the icon comes back.
    EXPECT_TRUE(remaining->toggle()->isChecked());
    EXPECT_TRUE(model().showsRemainingTime());
}

} // namespace orbel::awake::test
