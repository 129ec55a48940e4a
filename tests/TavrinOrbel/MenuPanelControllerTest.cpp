#include "TavrinOrbel/MenuPanelController.h"
#include "TavrinOrbel/MenuPanelWindow.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "tests/support/FakeTool.h"
#include "tests/support/SimTest.h"

#include "OrbelCore/MenuPanelState.h"
#include "OrbelCore/PlainButton.h"

#include <QApplication>
#include <QKeyEvent>

#include <chrono>

namespace orbel {
namespace {

using namespace std::chrono_literals;
using test::FakeTool;

class MenuPanelControllerTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        tool = std::make_shared<FakeTool>("awake");
        tool->start();
        registry = std::make_unique<ToolRegistry>(context().standardDefaults(),
                                                  std::vector<std::shared_ptr<ToolModule>>{tool});
        panel = std::make_unique<MenuPanelController>(context().panelState(), *registry);
    }
    void TearDown() override {
        panel.reset();
        registry.reset();
        SimTest::TearDown();
    }
    QRectF frame() const { return sim.ownWindows->frame(panel->window()); }
    // A 22-point status button whose centre is at `midX`, hanging from the top of a 900-point screen.
    static QRectF button(double midX) { return QRectF(midX - 11, 875, 22, 22); }

    std::shared_ptr<FakeTool> tool;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MenuPanelController> panel;
    const QRectF area{0, 0, 1440, 875};
};

TEST_F(MenuPanelControllerTest, PlacementKeepsThePanelUnderTheButtonAndInsideTheScreen) {
    struct Case {
        double midX;
        double left;
    };
    for (const Case& c : {Case{1000, 810}, Case{1420, 1052}, Case{100, 8}}) {
        SCOPED_TRACE(c.midX);
        panel->present(button(c.midX), area);
        EXPECT_DOUBLE_EQ(frame().left(), c.left);
        EXPECT_DOUBLE_EQ(frame().width(), 380);
    }
}

TEST_F(MenuPanelControllerTest, TheTopEdgeHangsSixPointsUnderTheButtonAndHeightFollowsTheContent) {
    panel->present(button(1000), area);
    EXPECT_DOUBLE_EQ(panel->maxHeight(), 861);
    EXPECT_DOUBLE_EQ(frame().top() + frame().height(), 869);
    const double fitted = frame().height();
    EXPECT_GT(fitted, 40);
    EXPECT_LT(fitted, 861);

    struct Report {
        double reported;
        double expected;
    };
    for (const Report& r :
         {Report{fitted + 0.4, fitted}, Report{320, 320}, Report{0.5, 320}, Report{5000, 861}}) {
        SCOPED_TRACE(r.reported);
        panel->contentHeightChanged(r.reported);
        EXPECT_DOUBLE_EQ(frame().height(), r.expected);
        EXPECT_DOUBLE_EQ(frame().top() + frame().height(), 869);
    }
}

TEST_F(MenuPanelControllerTest, AShortScreenStillGivesTwoHundredPoints) {
    panel->present(QRectF(500, 150, 22, 22), area);
    EXPECT_DOUBLE_EQ(panel->maxHeight(), 200);
}

TEST_F(MenuPanelControllerTest, DismissClosesAtOnceAndRunsTheActionAQuarterSecondLater) {
    panel->present(button(1000), area);
    ASSERT_TRUE(panel->isVisible());
    int ran = 0;
    tool->dismiss([&] { ++ran; });
    EXPECT_FALSE(panel->isVisible());
    sim.scheduler->advance(0.24s);
    EXPECT_EQ(ran, 0);
    sim.scheduler->advance(0.01s);
    EXPECT_EQ(ran, 1);

    // The action runs even when the panel controller is gone by then.
    panel->present(button(1000), area);
    tool->dismiss([&] { ++ran; });
    panel.reset();
    sim.scheduler->advance(1s);
    EXPECT_EQ(ran, 2);
}

TEST_F(MenuPanelControllerTest, ClicksElsewhereCloseThePanelButClicksInsideDoNot) {
    QWidget other;
    struct Case {
        const char* label;
        std::function<void()> press;
        bool closes;
    };
    const Case cases[] = {
        {"inside", [&] { sim.inputMonitors->pressMouse(0, panel->window()); }, false},
        {"middle button in another window", [&] { sim.inputMonitors->pressMouse(2, &other); }, false},
        {"right button in another window", [&] { sim.inputMonitors->pressMouse(1, &other); }, true},
        {"another application", [&] { sim.inputMonitors->pressMouseElsewhere(0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        panel->present(button(1000), area);
        c.press();
        sim.scheduler->drain();
        EXPECT_EQ(panel->isVisible(), !c.closes);
        panel->close();
    }
    EXPECT_EQ(sim.inputMonitors->mouseMonitorCount(), 0u);
}

TEST_F(MenuPanelControllerTest, OnlyToolsSwitchedOnAndRunningAreAskedForBlocks) {
    tool->stop();
    panel->present(button(1000), area);
    EXPECT_EQ(tool->panelsMade, 0);
    EXPECT_TRUE(panel->view()->shownBlockIds().isEmpty());
    tool->start();
    panel->present(button(1000), area);
    EXPECT_EQ(panel->view()->shownBlockIds(), QStringList{"awake"});
}

TEST_F(MenuPanelControllerTest, ThePreviousApplicationIsRecordedUnlessItIsThisOne) {
    sim.workspace->running = {
        {"org.gnome.TextEditor", 777, "Editor de Texto", "/apps/org.gnome.TextEditor.desktop"},
        {"br.com.tavrin.orbel", sim.appInfo->pid, "Tavrin Orbel"}};
    sim.windows->bringToFront(777, false);
    panel->present(button(1000), area);
    ASSERT_TRUE(context().panelState().previousApp().has_value());
    EXPECT_EQ(context().panelState().previousApp()->pid, 777);
    EXPECT_EQ(context().panelState().previousApp()->identity, "org.gnome.TextEditor");
    EXPECT_EQ(context().panelState().previousApp()->name, "Editor de Texto");
    sim.windows->bringToFront(sim.appInfo->pid, false);
    panel->present(button(1000), area);
    EXPECT_FALSE(context().panelState().previousApp().has_value());
    // No window in front: nothing to act on, and the last opening's application is forgotten.
    sim.windows->bringToFront(777, false);
    panel->present(button(1000), area);
    sim.windows->frontmostPid.reset();
    panel->present(button(1000), area);
    EXPECT_FALSE(context().panelState().previousApp().has_value());
}

TEST_F(MenuPanelControllerTest, ThePanelTakesKeysWithoutActivatingAndEscapeClosesIt) {
    panel->show(std::nullopt);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(sim.ownWindows->record(panel->window())->holdsKeyboard);
    EXPECT_EQ(sim.application->activations, 0);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel->window(), &escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(sim.ownWindows->record(panel->window())->holdsKeyboard);
}

TEST_F(MenuPanelControllerTest, SettingsLinksCloseThePanelBeforeTheSettingsOpen) {
    struct Opening {
        std::optional<QString> toolId;
        bool panelVisible;
    };
    std::vector<Opening> opened;
    panel->onOpenSettings = [&](const std::optional<QString>& id) {
        opened.push_back({id, panel->isVisible()});
    };
    registry->setEnabled("awake", false);

    struct Case {
        const char* toolTip;
        std::optional<QString> toolId;
    };
    for (const Case& c : {Case{"Ajustes do Tavrin Orbel", std::nullopt},
                          Case{"Ferramenta awake está desligada. Clique para abrir os ajustes.", "awake"}}) {
        SCOPED_TRACE(c.toolTip);
        panel->present(button(1000), area);
        PlainButton* link = nullptr;
        for (auto* candidate : panel->view()->findChildren<PlainButton*>()) {
            if (candidate->toolTip() == c.toolTip)
                link = candidate;
        }
        ASSERT_NE(link, nullptr);
        opened.clear();
        link->click();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].toolId, c.toolId);
        EXPECT_FALSE(opened[0].panelVisible);
    }
}

} // namespace
} // namespace orbel
