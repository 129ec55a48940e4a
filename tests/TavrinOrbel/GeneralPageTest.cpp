/*
 * Exercises the general settings page through its widgets, with simulated clicks and a simulated
 * clock. presented() opens the window, and the tests then reach cards, rows and notices through
 * generalPage(). Changes made from outside, such as an installed application or a login item's new
 * state, are picked up when the page next looks, so those tests advance the clock by 1.5 seconds.
 * Changes made by clicking a switch or button must show with no advance. The last test checks that
 * the looking stops when the page leaves the screen.
 */
#include "SettingsTestSupport.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "TavrinOrbel/SettingsSidebar.h"
#include "TavrinOrbel/ToolCard.h"
#include "TavrinOrbel/ToolStateBadge.h"

#include <QComboBox>
#include <QPushButton>

namespace orbel {
namespace {

using namespace std::chrono_literals;
using platform::LoginItem;
using test::SettingsTest;

TEST_F(SettingsTest, CardsListEveryToolAndTheirSwitchActsWithoutLeavingThePage) {
    // presented() has to make a registry from the stored settings, so the one already there is
    // dropped before ambrix is switched off in them.
    registry = nullptr;
    context().standardDefaults()->set("enabled.ambrix", false);
    presented();
    GeneralPage* page = generalPage();
    ASSERT_EQ(page->toolCards().size(), 3u);
    QStringList ids;
    for (ToolCard* card : page->toolCards())
        ids << card->tool()->info().id;
    EXPECT_EQ(ids, (QStringList{"vistrel", "ambrix", "newfile"}));
    ToolCard* card = page->toolCards()[1];
    EXPECT_EQ(card->toolTip(), "Abrir os ajustes de Área de Transferência");
    EXPECT_FALSE(card->toggle()->isChecked());
    EXPECT_FALSE(card->badge()->isOn());

    test::clickCenter(card->toggle());
    EXPECT_TRUE(ambrix->running);
    EXPECT_TRUE(registry->isEnabled("ambrix"));
    EXPECT_TRUE(card->badge()->isOn());
    // Settling lets any pending page change happen. If the click had also reached the card, a
    // different page would now be shown and the pointers would differ.
    settle();
    EXPECT_EQ(generalPage(), page) << "the switch must not open the tool's page";
    EXPECT_EQ(controller->navigation().selection(), QString("general"));
}

TEST_F(SettingsTest, ClickingACardOpensItsToolsPage) {
    presented();
    // Index 2 is newfile, in the order vistrel, ambrix, newfile.
    ToolCard* card = generalPage()->toolCards()[2];
    // The badge's corner, well away from the switch.
    test::clickAt(card, QPoint(ToolCard::kPadding + 4, card->height() - ToolCard::kPadding - 2));
    settle();
    ASSERT_TRUE(toolPage());
    EXPECT_EQ(toolPage()->tool(), newfile);
    EXPECT_TRUE(controller->view()->sidebar()->row("newfile")->isSelected());
}

TEST_F(SettingsTest, CardsShowTheChevronOnlyUnderThePointerAndReserveThreeTaglineLines) {
    presented();
    ToolCard* card = generalPage()->toolCards()[0];
    EXPECT_EQ(card->chevronOpacity(), 0.0);
    test::pointerEnters(card);
    EXPECT_EQ(card->chevronOpacity(), 1.0);
    test::pointerLeaves(card);
    EXPECT_EQ(card->chevronOpacity(), 0.0);
    // Cards of one row are equally tall whatever the length of their taglines.
    const auto& cards = generalPage()->toolCards();
    EXPECT_EQ(cards[0]->height(), cards[1]->height());
    // At 150 a long tagline wraps into more lines than at 400; equal heights show that the label
    // reserves its space instead of following the text.
    EXPECT_EQ(card->taglineLabel()->heightForWidth(400), card->taglineLabel()->heightForWidth(150));
}

// The failure is armed for one attempt. The first click fails, leaves the login item off and shows
// the message; the second goes through and clears it.
TEST_F(SettingsTest, LoginSwitchShowsTheFailureAndTheStateReadAgain) {
    presented();
    GeneralPage* page = generalPage();
    SettingsSwitchRow* row = page->loginRow();
    EXPECT_EQ(row->label()->titleLabel()->text(), "Abrir ao iniciar sessão");
    EXPECT_EQ(row->label()->badge()->symbol(), "power");
    EXPECT_FALSE(row->toggle()->isChecked());
    EXPECT_TRUE(page->errorLabel()->isHidden());

    sim.loginItem->nextError = platform::Result::failure("Operação não permitida.");
    test::clickCenter(row->toggle());
    EXPECT_EQ(page->launchError(), QString("Operação não permitida."));
    EXPECT_FALSE(page->errorLabel()->isHidden());
    EXPECT_EQ(page->errorLabel()->text(), "Operação não permitida.");
    EXPECT_EQ(page->errorLabel()->color(), theme::color(SystemColor::red));
    EXPECT_FALSE(row->toggle()->isChecked()) << "the switch shows the state read after the attempt";

    // The error stays through ticks, until a change succeeds.
    sim.scheduler->advance(3s);
    EXPECT_FALSE(page->errorLabel()->isHidden());
    test::clickCenter(row->toggle());
    EXPECT_EQ(sim.loginItem->state, LoginItem::Status::enabled);
    EXPECT_TRUE(row->toggle()->isChecked());
    EXPECT_FALSE(page->launchError());
    EXPECT_TRUE(page->errorLabel()->isHidden());
}

TEST_F(SettingsTest, ALoginItemWaitingForApprovalCountsAsOnAndOffersTheSettings) {
    presented();
    GeneralPage* page = generalPage();
    EXPECT_TRUE(page->approvalNotice()->isHidden());
    // The state changes behind the page's back, so the switch follows at the next look, 1.5
    // seconds later. Waiting for approval is shown as on, together with the notice.
    sim.loginItem->state = LoginItem::Status::requiresApproval;
    sim.scheduler->advance(1.5s);
    EXPECT_TRUE(page->launchAtLogin());
    EXPECT_TRUE(page->loginRow()->toggle()->isChecked());
    ASSERT_FALSE(page->approvalNotice()->isHidden());
    auto* open = page->approvalNotice()->findChild<QPushButton*>();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), "Abrir Ajustes");
    test::clickCenter(open);
    EXPECT_EQ(sim.loginItem->settingsOpened, 1);
}

TEST_F(SettingsTest, DockPickerShowsTheStoredModeAndAppliesAChoiceAtOnce) {
    context().standardDefaults()->set("dockIcon", "never");
    // Read after the test's own set(), so that write is not counted against the page.
    const int writes = sim.preferences->writeCount("br.com.tavrin.orbel");
    presented();
    SettingsPickerRow* row = generalPage()->dockRow();
    EXPECT_EQ(row->label()->titleLabel()->text(), "Ícone na barra de tarefas");
    QComboBox* picker = row->picker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "Só com janelas abertas");
    EXPECT_EQ(picker->itemText(1), "Sempre");
    EXPECT_EQ(picker->itemText(2), "Nunca");
    EXPECT_EQ(picker->currentIndex(), 2);
    EXPECT_EQ(sim.application->policy, platform::ActivationPolicy::accessory);
    // Showing the stored choice writes nothing (the window's frame aside).
    EXPECT_EQ(context().standardDefaults()->string("dockIcon"), QString("never"));
    EXPECT_LE(sim.preferences->writeCount("br.com.tavrin.orbel"), writes + 1);

    // The index really changes, from 2 to 1, which is what makes QComboBox emit its change signal;
    // setting 2 again would emit nothing. Entry 1 is stored as always and turns the policy from
    // accessory to regular.
    picker->setCurrentIndex(1);
    EXPECT_EQ(context().standardDefaults()->string("dockIcon"), QString("always"));
    EXPECT_EQ(context().dockPresence().mode(), DockPresence::Mode::always);
    EXPECT_EQ(sim.application->policy, platform::ActivationPolicy::regular);
}

TEST_F(SettingsTest, PermissionsAreListedWithTheirOwnUsageTexts) {
    presented();
    const auto& rows = generalPage()->permissionRows();
    ASSERT_EQ(rows.size(), 2u);
    // Compared with the permission's own text rather than a literal, so rewording it does not
    // break this line.
    EXPECT_EQ(rows[0]->detailLabel()->text(), SystemPermission(SystemPermission::accessibility).usage());
    EXPECT_EQ(rows[1]->detailLabel()->text(), "Obrigatória para capturar a tela.");
}

TEST_F(SettingsTest, FormerApplicationsSectionAppearsOnlyForInstalledOnesAndFollowsThem) {
    presented();
    GeneralPage* page = generalPage();
    EXPECT_TRUE(page->legacySection()->isHidden());

    install("br.com.tavrin.ambrix", "Ambrix");
    sim.scheduler->advance(1.5s);
    ASSERT_FALSE(page->legacySection()->isHidden());
    ASSERT_EQ(page->legacyRows().size(), 1u);
    // A copy, not a reference: it keeps the widgets of this moment, so the row is fetched again
    // after the application starts.
    auto row = page->legacyRows()[0];
    EXPECT_EQ(row.name->text(), "Ambrix");
    EXPECT_EQ(row.status->text(), "Fechado · substituído por Área de Transferência");
    EXPECT_EQ(row.status->color(), theme::secondary());
    EXPECT_FALSE(row.quit) << "a closed application offers only to be shown";
    EXPECT_EQ(row.reveal->text(), "Mostrar na pasta");
    test::clickCenter(row.reveal);
    ASSERT_EQ(sim.fileManager->reveals.size(), 1u);
    EXPECT_EQ(sim.fileManager->reveals[0], QStringList{"/Applications/Ambrix.app"});

    // Two processes of the same application, so that one click on Fechar has to lead to two
    // requests.
    sim.workspace->running.push_back({"br.com.tavrin.ambrix", 700, "Ambrix"});
    sim.workspace->running.push_back({"br.com.tavrin.ambrix", 701, "Ambrix"});
    sim.scheduler->advance(1.5s);
    row = page->legacyRows()[0];
    EXPECT_EQ(row.status->text(), "Aberto · substituído por Área de Transferência");
    EXPECT_EQ(row.status->color(), theme::color(SystemColor::orange));
    ASSERT_TRUE(row.quit);
    EXPECT_EQ(row.quit->text(), "Fechar");

    // Every instance is asked, and the rows are looked at again at once.
    test::clickCenter(row.quit);
    ASSERT_EQ(sim.workspace->terminateRequests.size(), 2u);
    EXPECT_EQ(page->legacyRows()[0].status->text(), "Fechado · substituído por Área de Transferência");
    EXPECT_FALSE(page->legacyRows()[0].quit);
}

// Installed before the page appears, so the first look finds it and no advance is needed. The text
// is checked in pieces, which leaves the path between ~/ and /Tavrin Orbel open.
TEST_F(SettingsTest, FormerApplicationsFooterNamesTheVersionAndTheDataFolder) {
    install("br.com.tavrin.vistrel", "Vistrel");
    presented();
    KitLabel* footer = generalPage()->legacySection()->footerLabel();
    ASSERT_TRUE(footer);
    const QString text = footer->text();
    EXPECT_TRUE(text.startsWith("O Orbel faz o que estes apps fazem. Abertos junto, eles disputam os mesmos "
                                "atalhos."));
    EXPECT_TRUE(
        text.contains("abre ao iniciar a sessão.\n\nVersão 1.0 · tudo fica só neste computador, em ~/"));
    EXPECT_TRUE(text.endsWith("/Tavrin Orbel.")) << text.toStdString();
    // The two line feeds show as a blank line.
    EXPECT_TRUE(footer->lines(600).contains(QString()));
}

TEST_F(SettingsTest, GeneralPageLooksAgainEveryOneAndAHalfSecondsOnlyWhileOnScreen) {
    auto& window = presented();
    GeneralPage* page = generalPage();
    EXPECT_TRUE(page->isPolling());
    // The count on arrival is kept as the base, since coming into view may look more than once; 3
    // seconds later it must be exactly 2 higher.
    const int shownTick = page->tick();
    EXPECT_GE(shownTick, 1) << "coming into view looks once at once";
    sim.scheduler->advance(3s);
    EXPECT_EQ(page->tick(), shownTick + 2);
    // The page's timer and one in each permission row.
    EXPECT_EQ(timersEvery(1.5), 3);

    sim.ownWindows->close(window.window());
    EXPECT_FALSE(page->isPolling());
    EXPECT_EQ(timersEvery(1.5), 0);
    // The same 3 seconds as above, now with the page off screen: the count stays where it was.
    sim.scheduler->advance(3s);
    EXPECT_EQ(page->tick(), shownTick + 2);

    // With a tool's page shown there is a single 2 second timer; the general page's timers must
    // not come back with the window.
    window.present(QString("vistrel"));
    settle();
    EXPECT_EQ(timersEvery(1.5), 0);
    EXPECT_EQ(timersEvery(2.0), 1);
}

} // namespace
} // namespace orbel
