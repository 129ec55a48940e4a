/*
 * Tests a tool's page in the settings window: the header switch, the switch for its panel block,
 * and the warning about a replaced application that is still running. Clicks on the page must
 * reach the registry, the stored defaults and the sidebar, and changes made through the registry
 * must come back to the page. The warning depends on a two-second poll, so those tests move the
 * simulated clock by hand and count the timers left in the scheduler.
 */
#include "SettingsTestSupport.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsHeader.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/ToolBadge.h"
#include "TavrinOrbel/LegacyWarning.h"
#include "TavrinOrbel/SettingsSidebar.h"

#include <QPointer>
#include <QPushButton>

namespace orbel {
namespace {

using namespace std::chrono_literals;
using test::SettingsTest;

TEST_F(SettingsTest, HeaderSwitchStartsAndStopsTheToolAndDimsItsSettings) {
    presented(QString("ambrix"));
    ToolPage* page = toolPage();
    SwitchToggle* toggle = page->header()->toggle();
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(page->header()->titleLabel()->text(), "Área de Transferência");
    EXPECT_EQ(page->header()->subtitleLabel()->text(), "O que Área de Transferência faz.");

    // One click has to stop the tool, store the choice, disable and dim the settings and mark the
    // sidebar row. None of it is settled first, so it has to happen within the click.
    test::clickCenter(toggle);
    EXPECT_FALSE(ambrix->running);
    EXPECT_EQ(ambrix->stops, 1);
    EXPECT_EQ(context().standardDefaults()->storedObject("enabled.ambrix"), QVariant(false));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(page->settingsView()->isEnabled());
    EXPECT_DOUBLE_EQ(page->settingsOpacity(), 0.5);
    EXPECT_TRUE(controller->view()->sidebar()->row("ambrix")->showsOff());

    test::clickCenter(toggle);
    EXPECT_TRUE(ambrix->running);
    // The first start came from the fixture when it made the registry, the second from this click.
    EXPECT_EQ(ambrix->starts, 2);
    EXPECT_TRUE(page->settingsView()->isEnabled());
    EXPECT_DOUBLE_EQ(page->settingsOpacity(), 1.0);
    EXPECT_FALSE(controller->view()->sidebar()->row("ambrix")->showsOff());
}

TEST_F(SettingsTest, APageOpenedForASwitchedOffToolShowsItInert) {
    // Stored before presented() makes the registry, so the tool is never started and the page is
    // built in its off state.
    context().standardDefaults()->set("enabled.newfile", false);
    presented(QString("newfile"));
    EXPECT_FALSE(toolPage()->header()->toggle()->isChecked());
    EXPECT_FALSE(toolPage()->settingsView()->isEnabled());
    EXPECT_DOUBLE_EQ(toolPage()->settingsOpacity(), 0.5);
    // Switched on elsewhere (a card, the panel), the page follows.
    registry->setEnabled("newfile", true);
    EXPECT_TRUE(toolPage()->header()->toggle()->isChecked());
    EXPECT_TRUE(toolPage()->settingsView()->isEnabled());
}

TEST_F(SettingsTest, PanelSwitchHidesAndBringsBackTheBlock) {
    presented(QString("vistrel"));
    SettingsSwitchRow* row = toolPage()->panelRow();
    EXPECT_EQ(row->label()->titleLabel()->text(), "Mostrar no painel");
    ASSERT_TRUE(row->label()->detailLabel());
    EXPECT_EQ(row->label()->detailLabel()->text(), "O bloco que aparece ao clicar no anel do Orbel, na área "
                                                   "de notificação. No painel, clique no nome do "
                                                   "bloco para recolhê-lo.");
    EXPECT_EQ(row->label()->badge()->symbol(), "menubar.rectangle");
    EXPECT_TRUE(row->toggle()->isChecked());

    test::clickCenter(row->toggle());
    // The defaults keep the hidden blocks rather than the shown ones, so switching the row off
    // adds the id to the list.
    EXPECT_EQ(context().standardDefaults()->storedObject("panel.hidden"), QVariant(QVariantList{"vistrel"}));
    EXPECT_FALSE(row->toggle()->isChecked());

    // Hidden from the panel itself, the switch follows; switching it on brings the block back.
    registry->panelLayout().setShown("vistrel", true);
    EXPECT_TRUE(row->toggle()->isChecked());
    // Changes made directly on the panel layout have to move the switch too, without the page
    // being reopened.
    registry->panelLayout().setShown("vistrel", false);
    EXPECT_FALSE(row->toggle()->isChecked());
    test::clickCenter(row->toggle());
    // Bringing the last block back leaves an empty list stored, not a missing value.
    EXPECT_EQ(context().standardDefaults()->storedObject("panel.hidden"), QVariant(QVariantList{}));
}

TEST_F(SettingsTest, LegacyWarningFollowsTheReplacedApplicationWhileThePageIsOnScreen) {
    sim.workspace->catalogue.push_back(
        {"/Applications/Vistrel.app", "br.com.tavrin.vistrel", "Vistrel.app", {}});
    // The application is installed but not running yet, so the warning starts hidden.
    presented(QString("vistrel"));
    LegacyWarning* warning = toolPage()->legacyWarning();
    EXPECT_TRUE(warning->isHidden());

    sim.workspace->running.push_back({"br.com.tavrin.vistrel", 501, "Vistrel"});
    // The page looks once every two seconds. At 1.9 s the new process is still unnoticed, and the
    // remaining 0.1 s completes the interval.
    sim.scheduler->advance(1.9s);
    EXPECT_TRUE(warning->isHidden());
    sim.scheduler->advance(0.1s);
    ASSERT_FALSE(warning->isHidden());
    ASSERT_EQ(warning->shownApps().size(), 1u);
    // The installed name without ".app".
    EXPECT_EQ(warning->quitButton(0)->text(), "Fechar o Vistrel");
    EXPECT_EQ(
        LegacyWarning::message("Vistrel"),
        "O Vistrel avulso também está aberto. Feche-o: o Orbel já faz o mesmo trabalho, e os dois juntos "
        "se atrapalham.");

    // Rows that would come out the same are kept, so a focused button keeps its focus.
    QPointer<QPushButton> button = warning->quitButton(0);
    // Two more polls pass with the same application running. The guarded pointer would turn null
    // if either had rebuilt the row.
    sim.scheduler->advance(4s);
    settle();
    EXPECT_TRUE(button);
    EXPECT_EQ(warning->quitButton(0), button.data());

    // Closing asks it to quit and looks again at once.
    test::clickCenter(warning->quitButton(0));
    // Neither the clock nor the event queue has moved since the click, so the request and the
    // fresh look both happen inside it.
    ASSERT_EQ(sim.workspace->terminateRequests.size(), 1u);
    EXPECT_EQ(sim.workspace->terminateRequests[0].pid, 501);
    EXPECT_TRUE(warning->isHidden());
}

TEST_F(SettingsTest, LegacyWarningKeepsAnApplicationThatRefusesToQuitAndNamesAnUninstalledOneByItsId) {
    // Running but absent from the catalogue, so there is no installed name to show. The button
    // falls back to the id, even though the running entry carries a name of its own.
    sim.workspace->running.push_back({"br.com.tavrin.ambrix", 600, "Ambrix"});
    sim.workspace->refusingToQuit.insert("br.com.tavrin.ambrix");
    presented(QString("ambrix"));
    LegacyWarning* warning = toolPage()->legacyWarning();
    ASSERT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->quitButton(0)->text(), "Fechar o br.com.tavrin.ambrix");
    test::clickCenter(warning->quitButton(0));
    settle();
    // The request was made once, and the refusal keeps the row, so the user can try again.
    EXPECT_EQ(sim.workspace->terminateRequests.size(), 1u);
    EXPECT_FALSE(warning->isHidden());
    ASSERT_EQ(warning->shownApps().size(), 1u);

    // Gone at a later tick once it did quit after all.
    sim.workspace->running.clear();
    // No click is involved this time; the ordinary poll notices that the process has gone.
    sim.scheduler->advance(2s);
    EXPECT_TRUE(warning->isHidden());
}

TEST_F(SettingsTest, AToolThatReplacesNothingNeverWarns) {
    // The running application belongs to vistrel's list, while newfile's list is empty, so even a
    // real match for another tool must not appear here.
    install("br.com.tavrin.vistrel", "Vistrel", {501});
    presented(QString("newfile"));
    sim.scheduler->advance(4s);
    EXPECT_TRUE(toolPage()->legacyWarning()->isHidden());
    EXPECT_TRUE(toolPage()->legacyWarning()->shownApps().empty());
}

TEST_F(SettingsTest, ToolPageLooksAgainEveryTwoSecondsOnlyWhileOnScreen) {
    auto& window = presented(QString("vistrel"));
    EXPECT_EQ(timersEvery(2.0), 1);
    EXPECT_TRUE(toolPage()->isPolling());
    // Six seconds hold 6 / 2 = 3 polls. The count then has to stay at 3 through another six
    // seconds with the window closed.
    sim.scheduler->advance(6s);
    EXPECT_EQ(toolPage()->tick(), 3);

    sim.ownWindows->close(window.window());
    EXPECT_EQ(timersEvery(2.0), 0);
    sim.scheduler->advance(6s);
    EXPECT_EQ(toolPage()->tick(), 3);

    // Showing the same tool again has to restart the polling that closing stopped, with one timer
    // and not a second beside it.
    window.present(QString("vistrel"));
    EXPECT_EQ(timersEvery(2.0), 1);
    // Another page discards this one's timer.
    window.present(QString("ambrix"));
    settle();
    // After settling, the old page is gone and only the new page's timer remains; a leftover would
    // make this 2.
    EXPECT_EQ(timersEvery(2.0), 1);
    window.present();
    settle();
    // The general page sets up no two-second timer, so the count falls to zero.
    EXPECT_EQ(timersEvery(2.0), 0);
}

} // namespace
} // namespace orbel
