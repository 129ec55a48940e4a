/*
 * Drives the menu panel and the settings page of the tool as a user would, by clicking their
 * widgets and reading their labels. Both views draw on the same SpacesModel, so the tests arrange
 * the simulated desktop, build a view or refresh the model, and compare what is offered with what
 * can work there. Clicks are followed to the posted switches and the changed settings. Views that
 * are already open must follow later changes without being built again.
 */
#include "SpacesFixture.h"

#include "SpacesKit/SpaceButton.h"
#include "SpacesKit/SpacesModel.h"
#include "SpacesKit/SpacesPanelView.h"
#include "SpacesKit/SpacesSettingsView.h"
#include "SpacesKit/SpacesTool.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace orbel::spaces::test {

class SpacesViewsTest : public SpacesTest {
protected:
    // The tool is started on first use, here and through model() and panel(). What a test arranges
    // earlier is seen by start(); what it changes later needs applyToSwitcher() or refreshState()
    // to be noticed.
    SpacesTool& tool() {
        if (!m_tool) {
            m_tool = std::make_unique<SpacesTool>(context());
            m_tool->start();
        }
        return *m_tool;
    }
    void TearDown() override {
        // Panels and pages are locals of the test bodies and are gone by now, so the tool can be
        // destroyed without a view still using its model.
        m_tool.reset();
        SpacesTest::TearDown();
    }
    // The callback plays the part of the menu: it counts a dismissal and then runs the action it
    // was given at once. The panel comes without a parent, so the returned pointer owns it.
    std::unique_ptr<QWidget> panel() {
        return std::unique_ptr<QWidget>(tool().makeMenuPanel([this](std::function<void()> action) {
            ++m_dismissals;
            action();
        }));
    }
    SpacesPanelView& asPanel(const std::unique_ptr<QWidget>& widget) {
        // The cast is unchecked and holds only for widgets made by panel().
        return *static_cast<SpacesPanelView*>(widget.get());
    }
    SpacesModel& model() { return tool().model(); }

    std::unique_ptr<SpacesTool> m_tool;
    int m_dismissals = 0;
};

TEST_F(SpacesViewsTest, ThePanelShowsAButtonPerSpaceAndJumpsOnceItHasClosed) {
    sim.spaces->layOut(1, 0);
    auto one = panel();
    EXPECT_EQ(asPanel(one).positionLabel()->text(), "Área de trabalho 1 de 1");
    // With a single Space there is nowhere to jump, so the position is named but no buttons are
    // made.
    EXPECT_TRUE(asPanel(one).spaceButtons().empty());

    sim.spaces->layOut(4, 1);
    auto four = panel();
    auto& view = asPanel(four);
    EXPECT_EQ(view.positionLabel()->text(), "Área de trabalho 2 de 4");
    ASSERT_EQ(view.spaceButtons().size(), 4u);
    EXPECT_TRUE(view.spaceButtons()[1]->isCurrent());
    EXPECT_EQ(view.spaceButtons()[1]->toolTip(), "Área de trabalho atual");
    EXPECT_EQ(view.spaceButtons()[3]->toolTip(), "Ir para a área de trabalho 4");
    EXPECT_EQ(view.permissionRow(), nullptr);
    view.resize(400, 200);
    // Clicking the current Space neither closes the menu nor posts a switch, which the single
    // entry in switches() confirms further down.
    QTest::mouseClick(view.spaceButtons()[1], Qt::LeftButton);
    EXPECT_EQ(m_dismissals, 0);
    QTest::mouseClick(view.spaceButtons()[3], Qt::LeftButton);
    EXPECT_EQ(m_dismissals, 1);
    // One request covers the whole way from the second Space to the fourth, without a stop at the
    // third.
    EXPECT_EQ(switches(), (std::vector<std::pair<int, int>>{{1, 3}}));

    // With no display to read, the panel hides the position instead of showing a wrong one.
    sim.spaces->displayList.clear();
    auto unreadable = panel();
    EXPECT_FALSE(asPanel(unreadable).positionLabel()->isVisibleTo(unreadable.get()));
    EXPECT_TRUE(asPanel(unreadable).spaceButtons().empty());
}

TEST_F(SpacesViewsTest, ChipsSwitchTheSettingsAndLeaveThePanelOpen) {
    auto widget = panel();
    auto& view = asPanel(widget);
    ASSERT_EQ(view.chips().size(), 3u);
    EXPECT_EQ(view.chips()[0]->title(), "Ctrl+← Ctrl+→");
    EXPECT_EQ(view.chips()[1]->title(), "Alt+Tab");
    EXPECT_EQ(view.chips()[2]->title(), "Trackpad");
    EXPECT_FALSE(view.chips()[2]->isOn());
    QTest::mouseClick(view.chips()[2], Qt::LeftButton);
    EXPECT_TRUE(model().trackpad());
    // A chip changes a setting in place, so unlike a Space button it must not go through the
    // dismiss callback.
    EXPECT_EQ(m_dismissals, 0);
    // Lets pending events run before the chip's new state is read; the setting itself had already
    // changed with the click.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.chips()[2]->isOn());
}

TEST_F(SpacesViewsTest, WithoutThePermissionThePanelAndPageAskForIt) {
    // Withdrawn before the tool exists, so the tool starts without the permission and both views
    // are built in that state.
    sim.permissions->setAccessibilityTrusted(false);
    auto widget = panel();
    EXPECT_NE(asPanel(widget).permissionRow(), nullptr);
    SpacesSettingsView page(model());
    EXPECT_TRUE(page.permissionSection()->isVisibleTo(&page));
    EXPECT_FALSE(page.testRightButton()->isEnabled());
}

TEST_F(SpacesViewsTest, ThePageNamesTheShortcutsTheCountersAndTheTestResult) {
    // Brazilian number format groups thousands with a point, which gives "12.345" below. The
    // default locale is shared by the whole process, so it is put back to C at the end for the
    // tests that follow.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    sim.preferences->preload(kSuite, {{"switchCount", 12345}});
    SpacesSettingsView page(model());
    EXPECT_FALSE(page.permissionSection()->isVisibleTo(&page));
    EXPECT_EQ(page.keyboardSwitch()->label()->detailLabel()->text(),
              "Ctrl+← e Ctrl+→, os atalhos do sistema para ir à área de trabalho vizinha.");
    EXPECT_EQ(page.counterValue()->text(), "12.345");
    EXPECT_EQ(page.positionValue()->text(), "1 de 4");
    EXPECT_EQ(page.testResultLabel()->text(), "Mede para onde foi e em quantos milissegundos.");
    EXPECT_EQ(page.pauseLabel(), nullptr);
    EXPECT_FALSE(page.trackpadSwitch()->label()->detailLabel()->text().contains("não entrega gestos"));
    EXPECT_TRUE(page.invertSwitch()->label()->detailLabel()->text().contains("(aqui está ligada)"));

    QTest::mouseClick(page.testRightButton(), Qt::LeftButton);
    // The simulated switch lands at once, so 10 ms of simulated time are enough for the self-test
    // to see it and report.
    wait(0.01);
    EXPECT_TRUE(page.testResultLabel()->text().startsWith("Área de trabalho 1 → 2 em "))
        << page.testResultLabel()->text().toStdString();
    ASSERT_EQ(page.diagnosticValues().size(), 5u);
    // The diagnosis counts this run only and shows 1, while the saved total goes on from 12,345 to
    // 12,346. The self-test's switch counts in both.
    EXPECT_EQ(page.diagnosticValues()[0]->text(), "1");
    EXPECT_EQ(page.counterValue()->text(), "12.346");
    QLocale::setDefault(QLocale::c());
}

TEST_F(SpacesViewsTest, ThePageSaysWhenTheSystemsShortcutsOrGesturesAreMissing) {
    const QVariantMap off{{"enabled", false}};
    sim.systemShortcuts->hotKeys = {{"79", off}, {"81", off}};
    // Together with the disabled shortcuts this leaves neither switch usable, so the footer has to
    // give both reasons in the one text.
    sim.spaces->gestures = false;
    model().applyToSwitcher();
    SpacesSettingsView page(model());
    // Neither switch is offered; one line says why.
    EXPECT_EQ(page.keyboardSwitch(), nullptr);
    EXPECT_EQ(page.trackpadSwitch(), nullptr);
    const QString why = page.switchesSection()->footerLabel()->text();
    EXPECT_TRUE(why.startsWith("Os atalhos do sistema para ir à área de trabalho vizinha estão desligados."))
        << why.toStdString();
    EXPECT_TRUE(why.contains("não entrega gestos do touchpad (XInput 2.4)")) << why.toStdString();
    // With the preference set to false the text says "desligada"; without any entry the page reads
    // it as on, as the test before this one shows. The setting changed next gives the open page a
    // reason to renew its text.
    sim.preferences->setForeignDomain("NSGlobalDomain", {{"com.apple.swipescrolldirection", false}});
    model().setInvertDirection(true);
    EXPECT_TRUE(page.invertSwitch()->label()->detailLabel()->text().contains("(aqui está desligada)"));
}

TEST_F(SpacesViewsTest, WhatCannotWorkHereIsNotOffered) {
    // An X server without touchpad gestures, whose switches name the desktop.
    sim.spaces->gestures = false;
    sim.spaces->byGesture = false;
    auto widget = panel();
    auto& view = asPanel(widget);
    // The trackpad chip is the one left out; the keyboard and Alt+Tab chips remain, in that order.
    ASSERT_EQ(view.chips().size(), 2u);
    EXPECT_EQ(view.chips()[1]->title(), "Alt+Tab");
    QMenu menu;
    tool().appendMenuItems(&menu);
    QStringList items;
    for (QAction* action : menu.actions())
        items << action->text();
    EXPECT_FALSE(items.join('|').contains("trackpad")) << items.join('|').toStdString();
    // Nor an overview it cannot see, nor pauses it never makes: their counters are not shown.
    sim.spaces->overviewKnown = false;
    // The tool is already running, so the model has to look at the desktop again before the page
    // is built from it.
    model().refreshState();
    SpacesSettingsView page(model());
    EXPECT_FALSE(page.invertSwitch()->isVisibleTo(&page));
    EXPECT_EQ(page.trackpadSwitch(), nullptr);
    EXPECT_TRUE(page.switchesSection()->footerLabel()->text().contains("gestos do touchpad"));
    // One of the five counters is dropped because this desktop does not tell of its overview, and
    // the footer says so instead.
    EXPECT_EQ(page.diagnosticValues().size(), 4u);
    EXPECT_TRUE(page.diagnosisSection()->footerLabel()->text().contains("visão geral"));

    // Where the switch is a gesture and swipes arrive, both are offered; so is the overview
    // where the desktop tells of it.
    sim.spaces->gestures = true;
    sim.spaces->byGesture = true;
    sim.spaces->overviewKnown = true;
    model().refreshState();
    // The panel built at the beginning is asked again, not a new one: it must have gained the
    // third chip through the refresh.
    EXPECT_EQ(asPanel(widget).chips().size(), 3u);
    EXPECT_TRUE(page.invertSwitch()->isVisibleTo(&page));
    // The switch did not exist before the refresh, so it is fetched anew. Pointers to the page's
    // rows should not be kept across a change of the desktop.
    ASSERT_NE(page.trackpadSwitch(), nullptr);
    EXPECT_EQ(page.trackpadSwitch()->label()->titleLabel()->text(), "Gesto do touchpad");
    EXPECT_EQ(page.diagnosticValues().size(), 5u);
}

TEST_F(SpacesViewsTest, TheSelfTestResultIsAlsoToldInAToastSeenOnEveryDesktop) {
    SpacesSettingsView page(model());
    QTest::mouseClick(page.testRightButton(), Qt::LeftButton);
    wait(0.01);
    const platform::sim::SimOwnWindows::Record* toast = nullptr;
    // The toast is recognised by its status bar level, since the test has no direct way to it.
    for (const auto& window : sim.ownWindows->windows()) {
        if (window.level == platform::WindowLevel::statusBar)
            toast = sim.ownWindows->record(window.widget);
    }
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->visible);
    // The self-test has just moved to another Space, and a toast tied to the one it started from
    // would be out of sight.
    EXPECT_TRUE(toast->traits.allDesktops);
    auto* label = toast->widget->findChild<QWidget*>("toastLabel");
    ASSERT_NE(label, nullptr);
    // The message is read from the accessible name, so this also checks that the toast is
    // announced to assistive tools.
    EXPECT_TRUE(label->accessibleName().startsWith("Área de trabalho 1 → 2 em "))
        << label->accessibleName().toStdString();
}

TEST_F(SpacesViewsTest, OnlyWhatActsOnTheRunningDesktopIsOfferedAndTheRestIsSaidOnce) {
    using namespace platform::ModifierFlag;
    // Builds one enabled shortcut with its key and modifiers. The alternatives entry is left out
    // when there are none, so that it describes a desktop with a single key a side.
    const auto entry = [](qint64 key, qint64 modifiers, QVariantList alternatives = {}) {
        QVariantMap made{{"enabled", true},
                         {"value", QVariantMap{{"parameters", QVariantList{65535, key, modifiers}},
                                               {"type", "standard"}}}};
        if (!alternatives.isEmpty())
            made.insert("alternatives", alternatives);
        return made;
    };
    const qint64 ctrlAlt = control | option;
    sim.systemShortcuts->hotKeys = {{"79", entry(123, ctrlAlt)}, {"81", entry(124, ctrlAlt)}};
    // After the name come two flags: whether the desktop slides between Spaces, and whether its
    // keys can be taken from it. The three desktops here cover neither, both, and sliding alone.
    sim.systemShortcuts->switching = {"Openbox", false, false};
    auto widget = panel();
    for (PanelChip* chip : asPanel(widget).chips())
        EXPECT_NE(chip->title(), "Ctrl+Alt+← Ctrl+Alt+→") << "no chip for keys the tool leaves alone";
    // openbox switches at once and goes to an activated window's desktop itself.
    SpacesSettingsView page(model());
    EXPECT_EQ(page.keyboardSwitch(), nullptr);
    // No follow switch either: activating a window already leads to its Space on this desktop, so
    // the setting would have no effect.
    EXPECT_EQ(page.followSwitch(), nullptr);
    EXPECT_TRUE(page.switchesSection()->footerLabel()->text().startsWith(
        "O Openbox já troca de área de trabalho na hora com Ctrl+Alt+← e Ctrl+Alt+→; o Orbel deixa esses "
        "atalhos com ele."))
        << page.switchesSection()->footerLabel()->text().toStdString();

    // GNOME slides: every one of its keys is named as taken over while the tool is on.
    sim.systemShortcuts->hotKeys = {
        {"79", entry(116, command, {QVariantList{123, qint64(command | option)}, QVariantList{123, ctrlAlt}})},
        {"81", entry(121, command, {QVariantList{124, qint64(command | option)}, QVariantList{124, ctrlAlt}})}};
    sim.systemShortcuts->switching = {"GNOME", true, true};
    // The tool is running and the page is open, so applying again makes the model read the new
    // desktop and the page gain both switches.
    model().applyToSwitcher();
    ASSERT_NE(page.keyboardSwitch(), nullptr);
    ASSERT_NE(page.followSwitch(), nullptr);
    EXPECT_TRUE(page.keyboardSwitch()->label()->detailLabel()->text().startsWith(
        "Super+PgUp, Super+Alt+← ou Ctrl+Alt+← para a esquerda e Super+PgDown, Super+Alt+→ ou Ctrl+Alt+→ "
        "para a direita, os atalhos do GNOME para ir à área de trabalho vizinha"))
        << page.keyboardSwitch()->label()->detailLabel()->text().toStdString();
    EXPECT_TRUE(page.switchesSection()->footerLabel()->isHidden());
    EXPECT_TRUE(switcher().hasKeyTap());

    // KWin slides but keeps its keys: said once, plainly, with the switch neither on nor offered.
    model().setKeyboard(false);
    sim.systemShortcuts->hotKeys = {{"79", entry(123, control | command)}, {"81", entry(124, control | command)}};
    sim.systemShortcuts->switching = {"KDE", true, false};
    model().setKeyboard(true);
    // The setting is on, yet nothing is grabbed, because the desktop does not give its keys away.
    EXPECT_FALSE(switcher().hasKeyTap());
    EXPECT_TRUE(sim.inputMonitors->grabbedKeys().empty());
    EXPECT_EQ(page.keyboardSwitch(), nullptr);
    const QString why = page.switchesSection()->footerLabel()->text();
    EXPECT_TRUE(why.startsWith("O KDE guarda Super+Ctrl+← e Super+Ctrl+→ para si, e o Orbel não consegue tomá-los"))
        << why.toStdString();
    // The keys are kept by the desktop itself, so the page must not blame another program, and no
    // failed grab may show in the log, as none is attempted.
    EXPECT_FALSE(why.contains("Outro programa"));
    EXPECT_TRUE(sim.log->lines.filter("não foi possível pegar").isEmpty());
    QMenu menu;
    tool().appendMenuItems(&menu);
    // The menu follows the same rule as the page: no keyboard item where the shortcut could not be
    // taken.
    for (QAction* action : menu.actions())
        EXPECT_FALSE(action->text().startsWith("Atalho")) << action->text().toStdString();
}

} // namespace orbel::spaces::test
