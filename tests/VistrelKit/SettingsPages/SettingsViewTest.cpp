/*
 * Checks the settings view: which tab opens first, how the tab bar swaps pages, and what the
 * general page shows and saves. The open tab lives in a SettingsState that the view is handed, so
 * a test can build one from a prepared environment, or throw a view away and see a second one open
 * on the same tab. Clicks go through the real widgets, and their effect is read back from the
 * state, the settings model and the simulated preference store.
 */
#include "PagesFixture.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SwitchToggle.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/CaptureSettings.h"
#include "VistrelKit/SettingsPages/GeneralSettings.h"
#include "VistrelKit/SettingsPages/SettingsView.h"
#include "VistrelKit/SettingsPages/ShortcutSettings.h"
#include "VistrelKit/SettingsPages/TabBar.h"
#include "VistrelKit/SettingsPages/VaralSettings.h"

#include <QToolButton>

namespace orbel::vistrel::test {
namespace {

class SettingsViewTest : public PagesFixture {
protected:
    ShortcutCenter& center() { return context().model<ShortcutCenter>(); }
};

TEST_F(SettingsViewTest, TheEnvironmentChoosesTheFirstTabByItsExactName) {
    struct Case {
        std::optional<QString> value;
        SettingsTab tab;
    };
    // Of the values tried, just the four exact lower-case names are matched. A capital letter
    // ("Varal"), a missing last letter ("shortcut"), a leading space and an empty value fall back
    // to general, as an unset variable does.
    const Case cases[] = {
        {std::nullopt, SettingsTab::general},
        {QStringLiteral("varal"), SettingsTab::varal},
        {QStringLiteral("shortcuts"), SettingsTab::shortcuts},
        {QStringLiteral("capture"), SettingsTab::capture},
        {QStringLiteral("general"), SettingsTab::general},
        {QStringLiteral("Varal"), SettingsTab::general},
        {QStringLiteral("shortcut"), SettingsTab::general},
        {QStringLiteral(" varal"), SettingsTab::general},
        {QString(), SettingsTab::general},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("(absent)").toStdString());
        // Empties the simulated environment before each row, so a value left by the previous one
        // can't leak into a row that sets none.
        sim.appInfo->environmentValues.clear();
        if (c.value)
            sim.appInfo->environmentValues[QStringLiteral("TAVRIN_VISTREL_TAB")] = *c.value;
        // A fresh state for each row, made once the variable is in place; the fixture's `state`
        // was built in SetUp, before it.
        SettingsState chosen;
        EXPECT_EQ(chosen.tab(), c.tab);
        EXPECT_FALSE(chosen.showWelcome());

        SettingsView view(*settings, chosen, *varal, center());
        EXPECT_TRUE(view.tabBar()->segment(c.tab)->isChecked());
    }
}

TEST_F(SettingsViewTest, TheTabBarSwitchesPagesAndTheOpenTabOutlivesTheView) {
    auto view = std::make_unique<SettingsView>(*settings, *state, *varal, center());
    EXPECT_EQ(view->tabBar()->accessibleName(), "Parte");
    QStringList titles;
    for (const SettingsTab tab : allCases<SettingsTab>())
        titles << view->tabBar()->segment(tab)->text();
    EXPECT_EQ(titles, (QStringList{"Geral", "Atalhos", "Captura", "Varal"}));
    EXPECT_TRUE(qobject_cast<GeneralSettings*>(view->page()));

    int announced = 0;
    // Three changes are counted: general to shortcuts, to varal, to capture. The fourth click, on
    // capture again, leaves the count at 3, so listeners hear of real changes only.
    QObject::connect(state.get(), &SettingsState::tabChanged, [&] { ++announced; });
    view->tabBar()->segment(SettingsTab::shortcuts)->click();
    EXPECT_TRUE(qobject_cast<ShortcutSettings*>(view->page()));
    view->tabBar()->segment(SettingsTab::varal)->click();
    EXPECT_TRUE(qobject_cast<VaralSettings*>(view->page()));
    view->tabBar()->segment(SettingsTab::capture)->click();
    EXPECT_EQ(state->tab(), SettingsTab::capture);
    EXPECT_TRUE(qobject_cast<CaptureSettings*>(view->page()));
    view->tabBar()->segment(SettingsTab::capture)->click();
    EXPECT_EQ(announced, 3) << "picking the open tab again is no change";

    // The state lives with the tool, so the tab is still open in a view made later.
    view.reset();
    SettingsView again(*settings, *state, *varal, center());
    EXPECT_TRUE(again.tabBar()->segment(SettingsTab::capture)->isChecked());
}

TEST_F(SettingsViewTest, GeneralTabShowsThePermissionsAndTheSoundWithTheVaralFolder) {
    auto* page = show(new GeneralSettings(*settings, *state, varal->directory()));
    EXPECT_EQ(page->permissionsSection()->headerLabel()->text(), "Permissões");
    // Nothing here asks to reopen the program after a permission is given.
    EXPECT_EQ(page->permissionsSection()->footerLabel(), nullptr);
    ASSERT_EQ(page->permissionRows().size(), 2u);
    EXPECT_EQ(page->permissionRows()[0]->detailLabel()->text(),
              "Obrigatória: é com ela que o Orbel enxerga a tela.");
    EXPECT_EQ(page->permissionRows()[1]->detailLabel()->text(),
              "Para capturar elementos (botões, painéis, mensagens) e para os botões extras do mouse não "
              "chegarem ao app em foco.");

    const QString footer = page->generalSection()->footerLabel()->text();
    // Only the two ends of the sentence are compared, as the folders in between don't matter here.
    // The last check makes sure the home folder is shortened to "~" and not spelled out.
    EXPECT_TRUE(footer.startsWith("Tudo fica só neste computador: as capturas do varal ficam em ~/"))
        << footer.toStdString();
    EXPECT_TRUE(footer.endsWith("/Vistrel/Varal.")) << footer.toStdString();
    EXPECT_FALSE(footer.contains(home()));

    EXPECT_EQ(page->soundRow()->label()->titleLabel()->text(), "Som ao capturar");
    EXPECT_TRUE(page->soundRow()->toggle()->isChecked());
    // The switch starts on with nothing stored by the test. One click must turn off both the value
    // the settings model returns and the one saved under `playSound`, so a change kept only in
    // memory fails.
    page->soundRow()->toggle()->click();
    EXPECT_FALSE(settings->get(setting::playSound));
    EXPECT_EQ(sim.preferences->storedDomain("br.com.tavrin.orbel.vistrel").value("playSound"),
              QVariant(false));
}

} // namespace
} // namespace orbel::vistrel::test
