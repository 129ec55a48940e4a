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
    SpacesTool& tool() {
        if (!m_tool) {
            m_tool = std::make_unique<SpacesTool>(context());
            m_tool->start();
        }
        return *m_tool;
    }
    void TearDown() override {
        m_tool.reset();
        SpacesTest::TearDown();
    }
    std::unique_ptr<QWidget> panel() {
        return std::unique_ptr<QWidget>(tool().makeMenuPanel([this](std::function<void()> action) {
            ++m_dismissals;
            action();
        }));
    }
    SpacesPanelView& asPanel(const std::unique_ptr<QWidget>& widget) {
        return *static_cast<SpacesPanelView*>(widget.get());
    }
    SpacesModel& model() { return tool().model(); }

    std::unique_ptr<SpacesTool> m_tool;
    int m_dismissals = 0;
};

TEST_F(SpacesViewsTest, ThePanelShowsAButtonPerSpaceAndJumpsOnceItHasClosed) {
    sim.spaces->layOut(1, 0);
    auto one = panel();
    EXPECT_EQ(asPanel(one).positionLabel()->text(), "Espaço 1 de 1");
    EXPECT_TRUE(asPanel(one).spaceButtons().empty());

    sim.spaces->layOut(4, 1);
    auto four = panel();
    auto& view = asPanel(four);
    EXPECT_EQ(view.positionLabel()->text(), "Espaço 2 de 4");
    ASSERT_EQ(view.spaceButtons().size(), 4u);
    EXPECT_TRUE(view.spaceButtons()[1]->isCurrent());
    EXPECT_EQ(view.spaceButtons()[1]->toolTip(), "Espaço atual");
    EXPECT_EQ(view.spaceButtons()[3]->toolTip(), "Ir para o Espaço 4");
    EXPECT_EQ(view.permissionRow(), nullptr);
    view.resize(400, 200);
    QTest::mouseClick(view.spaceButtons()[1], Qt::LeftButton);
    EXPECT_EQ(m_dismissals, 0);
    QTest::mouseClick(view.spaceButtons()[3], Qt::LeftButton);
    EXPECT_EQ(m_dismissals, 1);
    EXPECT_EQ(switches(), (std::vector<std::pair<int, int>>{{1, 3}}));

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
    EXPECT_EQ(m_dismissals, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.chips()[2]->isOn());
}

TEST_F(SpacesViewsTest, WithoutThePermissionThePanelAndPageAskForIt) {
    sim.permissions->setAccessibilityTrusted(false);
    auto widget = panel();
    EXPECT_NE(asPanel(widget).permissionRow(), nullptr);
    SpacesSettingsView page(model());
    EXPECT_TRUE(page.permissionSection()->isVisibleTo(&page));
    EXPECT_FALSE(page.testRightButton()->isEnabled());
}

TEST_F(SpacesViewsTest, ThePageNamesTheShortcutsTheCountersAndTheTestResult) {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    sim.preferences->preload(kSuite, {{"switchCount", 12345}});
    SpacesSettingsView page(model());
    EXPECT_FALSE(page.permissionSection()->isVisibleTo(&page));
    EXPECT_EQ(page.keyboardSwitch()->label()->detailLabel()->text(),
              "Ctrl+← e Ctrl+→, os atalhos do sistema para ir ao Espaço vizinho.");
    EXPECT_EQ(page.counterValue()->text(), "12.345");
    EXPECT_EQ(page.positionValue()->text(), "1 de 4");
    EXPECT_EQ(page.testResultLabel()->text(), "Mede para onde foi e em quantos milissegundos.");
    EXPECT_EQ(page.pauseLabel(), nullptr);
    EXPECT_FALSE(page.trackpadSwitch()->label()->detailLabel()->text().contains("não entrega gestos"));
    EXPECT_TRUE(page.invertSwitch()->label()->detailLabel()->text().contains("(aqui está ligada)"));

    QTest::mouseClick(page.testRightButton(), Qt::LeftButton);
    wait(0.01);
    EXPECT_TRUE(page.testResultLabel()->text().startsWith("Espaço 1 → 2 em "))
        << page.testResultLabel()->text().toStdString();
    ASSERT_EQ(page.diagnosticValues().size(), 6u);
    EXPECT_EQ(page.diagnosticValues()[0]->text(), "1");
    EXPECT_EQ(page.counterValue()->text(), "12.346");
    QLocale::setDefault(QLocale::c());
}

TEST_F(SpacesViewsTest, ThePageSaysWhenTheSystemsShortcutsOrGesturesAreMissing) {
    const QVariantMap off{{"enabled", false}};
    sim.systemShortcuts->hotKeys = {{"79", off}, {"81", off}};
    sim.spaces->gestures = false;
    model().applyToSwitcher();
    SpacesSettingsView page(model());
    EXPECT_EQ(page.keyboardSwitch()->label()->detailLabel()->text(),
              "Os atalhos do sistema para ir ao Espaço vizinho estão desligados.");
    EXPECT_TRUE(page.trackpadSwitch()->label()->detailLabel()->text().contains(
        "não entrega gestos do touchpad (XInput 2.4)"));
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
    ASSERT_EQ(view.chips().size(), 2u);
    EXPECT_EQ(view.chips()[1]->title(), "Alt+Tab");
    QMenu menu;
    tool().appendMenuItems(&menu);
    QStringList items;
    for (QAction* action : menu.actions())
        items << action->text();
    EXPECT_FALSE(items.join('|').contains("trackpad")) << items.join('|').toStdString();
    SpacesSettingsView page(model());
    EXPECT_FALSE(page.invertSwitch()->isVisibleTo(&page));
    EXPECT_FALSE(page.trackpadSwitch()->isEnabled());

    // Where the switch is a gesture and swipes arrive, both are offered.
    sim.spaces->gestures = true;
    sim.spaces->byGesture = true;
    model().refreshState();
    EXPECT_EQ(asPanel(widget).chips().size(), 3u);
    EXPECT_TRUE(page.invertSwitch()->isVisibleTo(&page));
    EXPECT_TRUE(page.trackpadSwitch()->isEnabled());
}

TEST_F(SpacesViewsTest, TheSelfTestResultIsAlsoToldInAToastSeenOnEveryDesktop) {
    SpacesSettingsView page(model());
    QTest::mouseClick(page.testRightButton(), Qt::LeftButton);
    wait(0.01);
    const platform::sim::SimOwnWindows::Record* toast = nullptr;
    for (const auto& window : sim.ownWindows->windows()) {
        if (window.level == platform::WindowLevel::statusBar)
            toast = sim.ownWindows->record(window.widget);
    }
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->visible);
    EXPECT_TRUE(toast->traits.allDesktops);
    auto* label = toast->widget->findChild<QWidget*>("toastLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->accessibleName().startsWith("Espaço 1 → 2 em "))
        << label->accessibleName().toStdString();
}

TEST_F(SpacesViewsTest, WhereTheDesktopSwitchesAtOnceThePageSaysItKeepsItsKeys) {
    using namespace platform::ModifierFlag;
    const QVariantMap left{
        {"enabled", true},
        {"value", QVariantMap{{"parameters", QVariantList{65535, 123, qint64(control | option)}},
                              {"type", "standard"}}}};
    const QVariantMap right{
        {"enabled", true},
        {"value", QVariantMap{{"parameters", QVariantList{65535, 124, qint64(control | option)}},
                              {"type", "standard"}}}};
    sim.systemShortcuts->hotKeys = {{"79", left}, {"81", right}};
    sim.systemShortcuts->switching = {"Openbox", false};
    auto widget = panel();
    for (PanelChip* chip : asPanel(widget).chips())
        EXPECT_NE(chip->title(), "Ctrl+Alt+← Ctrl+Alt+→") << "no chip for keys the tool leaves alone";
    SpacesSettingsView page(model());
    EXPECT_EQ(page.keyboardSwitch()->label()->detailLabel()->text(),
              "O Openbox já troca de Espaço na hora com Ctrl+Alt+← e Ctrl+Alt+→; o Orbel deixa esses atalhos "
              "com ele. Os botões do painel, seguir o app e o teste abaixo continuam valendo.");
    EXPECT_FALSE(page.keyboardSwitch()->isEnabled());

    // GNOME slides: its keys are named as taken over while the tool is on.
    sim.systemShortcuts->switching = {"GNOME", true};
    model().applyToSwitcher();
    EXPECT_TRUE(page.keyboardSwitch()->label()->detailLabel()->text().startsWith(
        "Ctrl+Alt+← e Ctrl+Alt+→, os atalhos do GNOME para ir ao Espaço vizinho"));
    EXPECT_TRUE(page.keyboardSwitch()->isEnabled());
}

} // namespace orbel::spaces::test
