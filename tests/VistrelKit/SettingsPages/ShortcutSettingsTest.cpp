/*
 * Tests the shortcuts page and the rule behind its warnings. The rule is checked first as a plain
 * function, over a table; after that a page is shown over the simulated platform and its buttons
 * are clicked. Changes reach the page in two ways: shortcuts set in the settings and clicks on the
 * page show at once, while outside changes to the desktop's hot keys or the accessibility
 * permission wait for a poll, which the tests bring on with `tick`.
 */
#include "PagesFixture.h"
#include "tests/VistrelKit/Settings/ShortcutValues.h"

#include "OrbelCore/KitLabel.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"
#include "VistrelKit/SettingsPages/ShortcutRecorder.h"
#include "VistrelKit/SettingsPages/ShortcutSettings.h"
#include "VistrelKit/SettingsPages/ShortcutWarning.h"

#include <QPushButton>

#include <chrono>

namespace orbel::vistrel::test {
namespace {

using values::key;
using values::mouse;

using namespace platform::ModifierFlag;
using namespace std::chrono_literals;

TEST(ShortcutWarningTest, DecidedInOrder) {
    const Shortcut systemKey = key(21, shift | command);
    const auto systemUses = [&](const Shortcut& shortcut) { return shortcut == systemKey; };
    struct Case {
        const char* name;
        ShortcutMap shortcuts;
        std::set<CaptureAction> refused;
        std::optional<QString> warning;
    };
    // The order, read from the rows: no shortcut gives no warning, even if a refusal is still
    // recorded; next comes the desktop's key; last a refusal of this very action. When key 21 is
    // both the desktop's and refused, the desktop's message wins. The button row has the same
    // number and modifiers as the desktop's key, so a check that looks at those alone would fail
    // it.
    const Case cases[] = {
        {"no shortcut", {}, {}, std::nullopt},
        {"refused, then removed", {}, {CaptureAction::area}, std::nullopt},
        {"a key nothing holds", {{CaptureAction::area, key(21, control | shift)}}, {}, std::nullopt},
        {"a key the desktop uses", {{CaptureAction::area, systemKey}}, {}, kSystemUsesKeyWarning},
        {"the desktop's key comes first",
         {{CaptureAction::area, systemKey}},
         {CaptureAction::area},
         kSystemUsesKeyWarning},
        {"refused", {{CaptureAction::area, key(0, command)}}, {CaptureAction::area}, kRefusedWarning},
        {"a button never gets the desktop's warning",
         {{CaptureAction::area, mouse(21, shift | command)}},
         {},
         std::nullopt},
        {"a refused button", {{CaptureAction::area, mouse(3, 0)}}, {CaptureAction::area}, kRefusedWarning},
        {"another action refused",
         {{CaptureAction::area, key(0, command)}},
         {CaptureAction::screen},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shortcutWarning(CaptureAction::area, c.shortcuts, c.refused, systemUses), c.warning);
    }
    // The table compares against the constants and would pass with any wording, so the texts the
    // user reads are pinned here.
    EXPECT_EQ(kSystemUsesKeyWarning,
              "O sistema usa essa tecla para capturas. Assuma os atalhos do sistema ou escolha outra.");
    EXPECT_EQ(kRefusedWarning, "Esse atalho já está em uso por outro app. Escolha outro.");
}

class ShortcutSettingsTest : public PagesFixture {
protected:
    ShortcutCenter& center() { return context().model<ShortcutCenter>(); }
    // Each call builds a new page in a new window, and the fixture then deletes the previous
    // window with its page, so an older page pointer must not be used after a second call.
    ShortcutSettings* tab() { return show(new ShortcutSettings(*settings, center())); }
    bool warns(ShortcutSettings* page, CaptureAction action) {
        return page->row(action).warning->isVisible();
    }
    // Moves the simulated clock on by 1.5 seconds, enough to cover one poll of the page without
    // real waiting.
    void tick() { sim.scheduler->advance(1500ms); }
};

TEST_F(ShortcutSettingsTest, BuiltInShortcutsOnAnUntouchedDesktop) {
    ShortcutSettings* page = tab();
    for (const CaptureAction action : allCases<CaptureAction>())
        EXPECT_FALSE(warns(page, action)) << rawValue(action).toStdString();
    EXPECT_EQ(page->row(CaptureAction::text).recorder->mainButton()->text(), "Ctrl+Shift+2");
    EXPECT_EQ(page->row(CaptureAction::toggleVaral).recorder->mainButton()->text(), "Nenhum");
    EXPECT_FALSE(page->accessibilitySection()->isVisible());
    EXPECT_TRUE(page->systemStateText()->isVisible());
    EXPECT_TRUE(
        page->systemStateText()->text().startsWith("Os atalhos de captura do sistema estão ligados."));
    EXPECT_TRUE(page->takeOverButton()->isVisible());
    EXPECT_TRUE(page->takeOverButton()->isEnabled());
    EXPECT_FALSE(page->giveBackButton()->isVisible());
    EXPECT_TRUE(page->defaultsButton()->isVisible());
}

TEST_F(ShortcutSettingsTest, TheDesktopsKeyWarnsUntilTakenOver) {
    // Both are set before the page is built. Area has the desktop's key and a refusal, screen a
    // refusal alone, so the two rows show one message each.
    settings->setShortcut(key(21, shift | command), CaptureAction::area);
    settings->setFailedShortcuts({CaptureAction::area, CaptureAction::screen});
    ShortcutSettings* page = tab();
    EXPECT_EQ(page->row(CaptureAction::area).warningText->text(), kSystemUsesKeyWarning);
    EXPECT_EQ(page->row(CaptureAction::screen).warningText->text(), kRefusedWarning);
    EXPECT_TRUE(warns(page, CaptureAction::screen));

    page->takeOverButton()->click();
    EXPECT_TRUE(settings->get(setting::tookOverSystemShortcuts));
    EXPECT_NE(page->row(CaptureAction::area).warningText->text(), kSystemUsesKeyWarning);
    EXPECT_TRUE(page->takenText()->isVisible());
    EXPECT_EQ(page->takenText()->text(), "O Orbel assumiu os atalhos de captura do sistema.");
    EXPECT_TRUE(page->giveBackButton()->isVisible());
    EXPECT_FALSE(page->takeOverButton()->isVisible());

    page->giveBackButton()->click();
    EXPECT_FALSE(settings->get(setting::tookOverSystemShortcuts));
    // No tick comes before this, so the page has to bring its view of the desktop up to date as
    // part of the click.
    EXPECT_TRUE(page->systemEnabled());
    EXPECT_TRUE(page->takeOverButton()->isVisible());
}

TEST_F(ShortcutSettingsTest, TheDesktopsStateIsPolledWhileOnScreen) {
    ShortcutSettings* page = tab();
    EXPECT_TRUE(page->isPolling());
    // Edits the simulated record directly, which tells the page nothing; the change can show only
    // when the page next polls.
    for (const char* id : {"28", "29", "30", "31", "184"})
        sim.systemShortcuts->hotKeys.insert(id, QVariantMap{{"enabled", false}});
    EXPECT_TRUE(page->takeOverButton()->isEnabled()) << "not before the next tick";
    tick();
    EXPECT_EQ(page->systemStateText()->text(), "Os atalhos de captura do sistema estão desligados.");
    EXPECT_FALSE(page->takeOverButton()->isEnabled());

    window->hide();
    EXPECT_FALSE(page->isPolling());
}

TEST_F(ShortcutSettingsTest, AMouseShortcutWithoutAccessibilityShowsTheNote) {
    ShortcutSettings* page = tab();
    EXPECT_FALSE(page->accessibilitySection()->isVisible()) << "no mouse shortcut";
    // The page is already open, so this also checks that a changed shortcut brings up the note
    // without a tick. The note stands apart from the row, which gets no warning.
    settings->setShortcut(mouse(3, option), CaptureAction::toggleVaral);
    EXPECT_TRUE(page->accessibilitySection()->isVisible());
    EXPECT_FALSE(warns(page, CaptureAction::toggleVaral));

    page->allowButton()->click();
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 1);

    sim.permissions->setAccessibilityTrusted(true);
    // Draining runs the work already queued without reaching the next poll. The note is still
    // there afterwards, which shows that the permission is picked up by polling.
    sim.scheduler->drain();
    EXPECT_TRUE(page->accessibilitySection()->isVisible()) << "until the next tick";
    tick();
    EXPECT_FALSE(page->accessibilitySection()->isVisible());
}

TEST_F(ShortcutSettingsTest, BackToTheBuiltInShortcuts) {
    // One shortcut is changed and one removed, as going back has to undo both, and the take-over
    // with them.
    settings->setShortcut(key(0, command), CaptureAction::area);
    settings->setShortcut(std::nullopt, CaptureAction::record);
    ShortcutSettings* page = tab();
    page->takeOverButton()->click();
    ASSERT_TRUE(settings->get(setting::tookOverSystemShortcuts));

    page->defaultsButton()->click();
    EXPECT_FALSE(settings->get(setting::tookOverSystemShortcuts));
    EXPECT_EQ(settings->get(setting::shortcuts), Shortcut::appDefaults());
    EXPECT_TRUE(SystemScreenshotShortcuts::anyEnabled()) << "the desktop has its own back";
    EXPECT_EQ(page->row(CaptureAction::area).recorder->mainButton()->text(), "Ctrl+Shift+4");
    EXPECT_EQ(page->row(CaptureAction::record).recorder->mainButton()->text(), "Ctrl+Shift+7");
}

// Where the desktop's own keys are out of a take-over's reach, the tab says what it has and
// offers none.
TEST_F(ShortcutSettingsTest, ADesktopWithoutHotKeysIsDescribedAndOffersNoTakeOver) {
    using Desktop = platform::SystemShortcuts::Desktop;
    struct Case {
        const char* name;
        Desktop desktop;
        QString text;
    };
    // Each desktop is given with its name, its key bindings and their commands, and the file they
    // come from. The page joins the two openbox bindings with "e" and adds the file in brackets;
    // with no bindings it uses the plain sentence instead.
    const Case cases[] = {
        {"openbox with its own bindings",
         {false, "openbox", {{"Print", "scrot"}, {"Alt+Print", "scrot -s"}}, "/etc/xdg/openbox/rc.xml"},
         "O openbox liga Print a “scrot” e Alt+Print a “scrot -s” (em /etc/xdg/openbox/rc.xml). O Orbel não "
         "consegue desligar esses atalhos: para usar as mesmas teclas aqui, tire-os de lá."},
        {"a desktop with none",
         {false, "xfwm4", {}, {}},
         "Este ambiente não tem atalhos de captura que o Orbel conheça."},
    };
    // What our own record holds is not the desktop's.
    sim.systemShortcuts->hotKeys.insert("28", QVariantMap{{"enabled", true}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.systemShortcuts->desktop = c.desktop;
        ShortcutSettings* page = tab();
        EXPECT_EQ(page->systemStateText()->text(), c.text);
        EXPECT_FALSE(page->takeOverButton()->isVisible());
        EXPECT_TRUE(page->keyboardSettingsButton()->isVisible());
    }
}

TEST_F(ShortcutSettingsTest, KeyboardSettingsFallBackToTheSecondPane) {
    const QString shortcutsPane = "x-apple.systempreferences:com.apple.Keyboard-Settings.extension?Shortcuts";
    const QString keyboardPane = "x-apple.systempreferences:com.apple.Keyboard-Settings.extension";
    ShortcutSettings* page = tab();
    page->keyboardSettingsButton()->click();
    EXPECT_EQ(sim.permissions->openedPanes, QStringList{shortcutsPane});

    sim.permissions->unopenablePanes << shortcutsPane;
    page->keyboardSettingsButton()->click();
    // The list holds just the panes that did open and keeps earlier entries: the first click left
    // the shortcuts pane, the second can't open it and adds the keyboard pane, so there are two
    // entries and not three.
    EXPECT_EQ(sim.permissions->openedPanes, (QStringList{shortcutsPane, keyboardPane}));
    EXPECT_FALSE(page->keyboardSettingsHint()->isVisibleTo(page));

    // A desktop with neither: the page says where to change the keys.
    sim.permissions->unopenablePanes << keyboardPane;
    // Both panes became unopenable after the page was built, so its button is still there to
    // click, and the hint appears only once a click has found neither.
    page->keyboardSettingsButton()->click();
    EXPECT_TRUE(page->keyboardSettingsHint()->isVisibleTo(page));
    EXPECT_TRUE(page->keyboardSettingsHint()->text().contains("configurações de teclado"));
}

// A desktop without a panel for its keys (openbox) is offered no button that could only say so.
TEST_F(ShortcutSettingsTest, NoKeyboardSettingsButtonWhereTheDesktopHasNoPanel) {
    // Set before the page is built, unlike in the test above, so the page can find out from the
    // start that neither pane opens and leave out the button.
    sim.permissions->unopenablePanes << "x-apple.systempreferences:com.apple.Keyboard-Settings.extension?Shortcuts"
                                     << "x-apple.systempreferences:com.apple.Keyboard-Settings.extension";
    ShortcutSettings* page = tab();
    EXPECT_TRUE(page->systemStateText()->isVisibleTo(page));
    EXPECT_FALSE(page->keyboardSettingsButton()->isVisibleTo(page));
    EXPECT_FALSE(page->keyboardSettingsHint()->isVisibleTo(page));
}

} // namespace
} // namespace orbel::vistrel::test
