/*
 * Checks the welcome section of the general settings tab: when it appears, what its two cards say
 * and what a click on them stores. A test first sets up the simulated desktop's hot keys and the
 * show-welcome flag, then opens the tab and reads the cards. The take-over text is built from the
 * hot keys, so a test that changes them opens a new page to see the result. Choices are checked on
 * both sides: in the settings and in the number of writes made to the desktop's shortcuts.
 */
#include "PagesFixture.h"

#include "OrbelCore/KitLabel.h"
#include "Platform/KeyCodes.h"
#include "VistrelKit/SettingsPages/ChoiceCard.h"
#include "VistrelKit/SettingsPages/GeneralSettings.h"
#include "VistrelKit/SettingsPages/WelcomeSection.h"
#include "tests/OrbelCore/KitTestSupport.h"

#include <QLabel>

namespace orbel::vistrel::test {
namespace {

class WelcomeTest : public PagesFixture {
protected:
    // Each call builds a new page from the present settings and state, which is how a test opens
    // the tab again.
    GeneralSettings* generalTab() { return show(new GeneralSettings(*settings, *state, varal->directory())); }
    // Needs the show-welcome flag set beforehand: while no welcome is due, welcome() is null and
    // this would dereference it.
    QString takeOverDetail(GeneralSettings* page) {
        return page->welcome()->takeOverCard()->detailLabel()->text();
    }
};

TEST_F(WelcomeTest, ShowsOnlyWhileDue) {
    EXPECT_EQ(generalTab()->welcome(), nullptr);

    // The tool's first start may come while the tab is open.
    GeneralSettings* open = generalTab();
    // `open` was built before the flag changed, so the section has to be added to a page that
    // already exists.
    state->setShowWelcome(true);
    ASSERT_NE(open->welcome(), nullptr);
    EXPECT_EQ(open->welcome()->titleLabel()->text(), "Bem-vindo às Capturas");
    EXPECT_TRUE(open->welcome()->introLabel()->text().contains("pendurada no <b>varal</b>, na borda"));
    // The bold word must arrive as a <b> tag, with no asterisk markers left in the text.
    EXPECT_FALSE(open->welcome()->introLabel()->text().contains("**"));
    ASSERT_NE(generalTab()->welcome(), nullptr);
}

TEST_F(WelcomeTest, TheAnswerIsTakenAtOnceAndShownWhereverItWasGiven) {
    state->setShowWelcome(true);
    GeneralSettings* page = generalTab();
    ChoiceCard* own = page->welcome()->ownCard();
    ChoiceCard* takeOver = page->welcome()->takeOverCard();
    EXPECT_EQ(own->titleLabel()->text(), "Atalhos próprios");
    EXPECT_EQ(own->detailLabel()->text(), "Ctrl+Shift+4 área, Ctrl+Shift+3 tela, Ctrl+Shift+5 janela, "
                                          "Ctrl+Shift+6 elemento. Os do sistema continuam funcionando.");
    EXPECT_EQ(takeOverDetail(page), "O Orbel passa a responder a Super+Shift+4 área, Super+Shift+3 tela, "
                                    "Super+Shift+5 janela e o sistema desliga os dele.");
    // Before any click the actions keep their own keys, so the first card is the selected one.
    EXPECT_TRUE(own->isSelected());
    EXPECT_FALSE(takeOver->isSelected());

    orbel::test::clickCenter(takeOver);
    EXPECT_TRUE(settings->get(setting::tookOverSystemShortcuts));
    EXPECT_FALSE(own->isSelected());
    EXPECT_TRUE(takeOver->isSelected());
    // Counted after the first click, so the comparison below sees only what the second click
    // writes.
    const int writes = sim.systemShortcuts->writes;
    orbel::test::clickCenter(takeOver);
    EXPECT_EQ(sim.systemShortcuts->writes, writes) << "a second click changes nothing";

    // Opened again, the tab names the keys the actions took over: the desktop's own are off now.
    EXPECT_EQ(takeOverDetail(generalTab()), "O Orbel passa a responder a Super+Shift+4 área, Super+Shift+3 "
                                            "tela, Super+Shift+5 janela e o sistema desliga os dele.");

    page = generalTab();
    // The click goes to the card of the newly opened page, not to `own`, which belongs to the
    // first one.
    orbel::test::clickCenter(page->welcome()->ownCard());
    EXPECT_FALSE(settings->get(setting::tookOverSystemShortcuts));
    EXPECT_TRUE(page->welcome()->ownCard()->isSelected());

    // A take-over started elsewhere shows here too.
    settings->takeOverSystemShortcuts();
    EXPECT_TRUE(page->welcome()->takeOverCard()->isSelected());
}

TEST_F(WelcomeTest, TheListNamesTheDesktopsOwnCombinations) {
    // With no entries at all, the list falls back to the three Super+Shift combinations.
    EXPECT_EQ(WelcomeSection::takeOverList({}),
              "Super+Shift+4 área, Super+Shift+3 tela, Super+Shift+5 janela");

    // Only the area entry is given. Screen and window have no entry and keep Super+Shift, so the
    // text mixes changed and standard keys.
    sim.systemShortcuts->hotKeys.insert("30", hotKey(true, {52, 21, 0x180000}));
    state->setShowWelcome(true);
    EXPECT_EQ(takeOverDetail(generalTab()), "O Orbel passa a responder a Super+Alt+4 área, Super+Shift+3 "
                                            "tela, Super+Shift+5 janela e o sistema desliga os dele.");

    // An entry that is off differs from a missing one: missing entries read as Super+Shift, while
    // these leave the Ctrl+Shift keys of the actions.
    for (const char* id : {"28", "29", "30", "31", "184"})
        sim.systemShortcuts->hotKeys.insert(id, QVariantMap{{"enabled", false}});
    // None on: the actions keep their own, and the card says which.
    EXPECT_EQ(takeOverDetail(generalTab()), "O Orbel passa a responder a Ctrl+Shift+4 área, Ctrl+Shift+3 "
                                            "tela, Ctrl+Shift+5 janela e o sistema desliga os dele.");
}

TEST_F(WelcomeTest, GnomesPrintKeysAreListed) {
    const qint64 print = platform::KeyCode::printScreen;
    // The three entries share one key and differ in their modifiers, so the list has to tell them
    // apart by those: the one with modifiers 0 is plain Print.
    sim.systemShortcuts->hotKeys.insert("28", hotKey(true, {51, print, 0x20000}));
    sim.systemShortcuts->hotKeys.insert("30", hotKey(true, {52, print, 0}));
    sim.systemShortcuts->hotKeys.insert("184", hotKey(true, {53, print, 0x80000}));
    // Turned off so that the three Print entries are the only ones that are on.
    for (const char* id : {"29", "31"})
        sim.systemShortcuts->hotKeys.insert(id, QVariantMap{{"enabled", false}});
    state->setShowWelcome(true);
    EXPECT_EQ(takeOverDetail(generalTab()), "O Orbel passa a responder a Print área, Shift+Print tela, "
                                            "Alt+Print janela e o sistema desliga os dele.");
}

// A desktop whose keys no take-over reaches (openbox binds Print itself) is offered no take-over.
TEST_F(WelcomeTest, ADesktopWithoutHotKeysIsOfferedNoTakeOver) {
    // The desktop does have a Print binding here, yet the card must not name it as a key to take
    // over.
    sim.systemShortcuts->desktop = {false, "openbox", {{"Print", "scrot"}}, "/etc/xdg/openbox/rc.xml"};
    state->setShowWelcome(true);
    GeneralSettings* page = generalTab();
    EXPECT_EQ(takeOverDetail(page), "Este ambiente não tem atalhos de captura que o Orbel consiga assumir.");
    // The card is still there to be clicked, so the click itself must have no effect: no setting
    // changed and nothing written to the desktop.
    orbel::test::clickCenter(page->welcome()->takeOverCard());
    EXPECT_FALSE(settings->get(setting::tookOverSystemShortcuts));
    EXPECT_EQ(sim.systemShortcuts->writes, 0);
}

TEST_F(WelcomeTest, ADesktopKeyWithNoCounterpartLeavesEachActionItsOwnInTheList) {
    // Keys the tool cannot name: on, naming no key it can take.
    for (const auto& [id, character] : {std::pair{"28", 51}, std::pair{"30", 52}, std::pair{"184", 53}})
        sim.systemShortcuts->hotKeys.insert(id, hotKey(true, {character, 65535, 0}));
    for (const char* id : {"29", "31"})
        sim.systemShortcuts->hotKeys.insert(id, QVariantMap{{"enabled", false}});
    state->setShowWelcome(true);
    EXPECT_EQ(takeOverDetail(generalTab()), "O Orbel passa a responder a Ctrl+Shift+4 área, Ctrl+Shift+3 "
                                            "tela, Ctrl+Shift+5 janela e o sistema desliga os dele.");

    // And those are the keys the actions answer to once it took over.
    settings->takeOverSystemShortcuts();
    // Compared with the app's defaults and not with literals, so that the list on the card and the
    // stored shortcuts are held to the same fallback.
    EXPECT_EQ(settings->get(setting::shortcuts).at(CaptureAction::area),
              Shortcut::appDefaults().at(CaptureAction::area));
    EXPECT_EQ(settings->get(setting::shortcuts).at(CaptureAction::screen),
              Shortcut::appDefaults().at(CaptureAction::screen));
}

} // namespace
} // namespace orbel::vistrel::test
