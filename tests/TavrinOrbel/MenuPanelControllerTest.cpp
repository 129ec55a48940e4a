/*
 * Exercises the drop-down panel's controller against simulated windows, input, applications and
 * time: where the panel lands, how tall it gets, what closes it and what it hands on to tools and
 * settings. The fixture gives the controller a registry holding one running fake tool; each test
 * then opens the panel and reads the outcome from the controller or from the simulated platform's
 * records. Coordinates grow upwards, so a rectangle's upper edge is top() + height(). Deferred
 * work runs when a test advances or drains the simulated scheduler.
 */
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
    // The tool is started before the panel is built, so a test begins with a tool that can supply
    // a block. Nothing has to switch it on, since a registry without a stored choice counts it as
    // enabled.
    void SetUp() override {
        SimTest::SetUp();
        tool = std::make_shared<FakeTool>("awake");
        tool->start();
        registry = std::make_unique<ToolRegistry>(context().standardDefaults(),
                                                  std::vector<std::shared_ptr<ToolModule>>{tool});
        panel = std::make_unique<MenuPanelController>(context().panelState(), *registry);
    }
    // The controller was built on *registry, so it goes first, and both go before the base fixture
    // is taken down. A test may already have dropped the panel; resetting an empty pointer does
    // nothing.
    void TearDown() override {
        panel.reset();
        registry.reset();
        SimTest::TearDown();
    }
    QRectF frame() const { return sim.ownWindows->frame(panel->window()); }
    void present(const QRectF& anchor) {
        panel->present(
            platform::StatusPlacement(anchor, area, MenuPanelController::kGap, MenuPanelController::kMargin));
    }
    // A 22-point status button whose centre is at `midX`, hanging from the top of a 900-point screen.
    static QRectF button(double midX) { return QRectF(midX - 11, 875, 22, 22); }

    std::shared_ptr<FakeTool> tool;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MenuPanelController> panel;
    // The upper edge at 875 is the lower edge of button(), so the status button lies just outside
    // the area the panel may use.
    const QRectF area{0, 0, 1440, 875};
};

TEST_F(MenuPanelControllerTest, PlacementKeepsThePanelUnderTheButtonAndInsideTheScreen) {
    struct Case {
        double midX;
        double left;
    };
    // The 380-point panel is centred on the button where it fits: 1000 - 190 = 810. At 1420
    // centring would give 1230, past the right limit of 1440 - 380 - 8 = 1052; at 100 it would
    // give -90, so the left margin of 8 wins.
    for (const Case& c : {Case{1000, 810}, Case{1420, 1052}, Case{100, 8}}) {
        SCOPED_TRACE(c.midX);
        present(button(c.midX));
        EXPECT_DOUBLE_EQ(frame().left(), c.left);
        EXPECT_DOUBLE_EQ(frame().width(), 380);
    }
}

TEST_F(MenuPanelControllerTest, TheTopEdgeHangsSixPointsUnderTheButtonAndHeightFollowsTheContent) {
    present(button(1000));
    // The button's lower edge is at 875 and the gap takes 6, so the panel hangs from 869; keeping
    // the margin of 8 free at the bottom leaves 861.
    EXPECT_DOUBLE_EQ(panel->maxHeight(), 861);
    EXPECT_DOUBLE_EQ(frame().top() + frame().height(), 869);
    const double fitted = frame().height();
    EXPECT_GT(fitted, 40);
    EXPECT_LT(fitted, 861);

    struct Report {
        double reported;
        double expected;
    };
    // Order matters, as each report meets the height the one before it left. A change of 0.4 is
    // too small to resize, 320 is taken as it is, 0.5 is ignored and leaves 320, and 5000 is cut
    // to maxHeight().
    for (const Report& r :
         {Report{fitted + 0.4, fitted}, Report{320, 320}, Report{0.5, 320}, Report{5000, 861}}) {
        SCOPED_TRACE(r.reported);
        panel->contentHeightChanged(r.reported);
        EXPECT_DOUBLE_EQ(frame().height(), r.expected);
        EXPECT_DOUBLE_EQ(frame().top() + frame().height(), 869);
    }
}

// A tray at any edge: the panel opens on the side of the button that faces the screen, six points
// from it, wholly inside the screen, and keeps that side put as its content grows.
TEST_F(MenuPanelControllerTest, ThePanelOpensTowardsTheScreenFromATrayAtAnyEdge) {
    struct Case {
        const char* edge;
        QRectF button;
        QRectF expected; // for content 320 points tall
    };
    // Beside a left or right tray the upper edges line up: 600 + 22 = 622, less 320 gives 302. Low
    // down, 62 - 320 = -258 would leave the screen, so the bottom margin of 8 holds instead.
    const Case cases[] = {
        {"bottom", QRectF(989, -22, 22, 22), QRectF(810, 6, 380, 320)},
        {"left", QRectF(-22, 600, 22, 22), QRectF(6, 302, 380, 320)},
        {"right", QRectF(1440, 600, 22, 22), QRectF(1054, 302, 380, 320)},
        {"right, low down", QRectF(1440, 40, 22, 22), QRectF(1054, 8, 380, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        present(c.button);
        panel->contentHeightChanged(320);
        EXPECT_EQ(frame(), c.expected);
        EXPECT_TRUE(area.contains(frame()));
        panel->contentHeightChanged(5000);
        EXPECT_TRUE(area.contains(frame())) << "grown to " << frame().height();
        panel->close();
    }
}

TEST_F(MenuPanelControllerTest, DismissClosesAtOnceAndRunsTheActionAQuarterSecondLater) {
    present(button(1000));
    ASSERT_TRUE(panel->isVisible());
    int ran = 0;
    tool->dismiss([&] { ++ran; });
    EXPECT_FALSE(panel->isVisible());
    // The two steps bracket the 0.25 s delay: nothing may have run just before it, and the action
    // must have run on reaching it.
    sim.scheduler->advance(0.24s);
    EXPECT_EQ(ran, 0);
    sim.scheduler->advance(0.01s);
    EXPECT_EQ(ran, 1);

    // The action runs even when the panel controller is gone by then.
    present(button(1000));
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
        present(button(1000));
        c.press();
        // Lets work queued by the press finish, so that a panel closing a little late is not
        // mistaken for one that stayed open.
        sim.scheduler->drain();
        EXPECT_EQ(panel->isVisible(), !c.closes);
        panel->close();
    }
    // Every opening above ended in a close, so a monitor left here would go on watching clicks
    // with the panel shut.
    EXPECT_EQ(sim.inputMonitors->mouseMonitorCount(), 0u);
}

TEST_F(MenuPanelControllerTest, OnlyToolsSwitchedOnAndRunningAreAskedForBlocks) {
    tool->stop();
    present(button(1000));
    // A stopped tool must not be asked at all; checking the shown blocks alone would miss a panel
    // that was made and then dropped.
    EXPECT_EQ(tool->panelsMade, 0);
    EXPECT_TRUE(panel->view()->shownBlockIds().isEmpty());
    tool->start();
    // Blocks are gathered anew at each opening, so a tool started since the last one appears
    // without rebuilding the controller.
    present(button(1000));
    EXPECT_EQ(panel->view()->shownBlockIds(), QStringList{"awake"});
}

TEST_F(MenuPanelControllerTest, ThePreviousApplicationIsRecordedUnlessItIsThisOne) {
    sim.workspace->running = {
        {"org.gnome.TextEditor", 777, "Editor de Texto", "/apps/org.gnome.TextEditor.desktop"},
        {"br.com.tavrin.orbel", sim.appInfo->pid, "Tavrin Orbel"}};
    sim.windows->bringToFront(777, false);
    present(button(1000));
    ASSERT_TRUE(context().panelState().previousApp().has_value());
    EXPECT_EQ(context().panelState().previousApp()->pid, 777);
    EXPECT_EQ(context().panelState().previousApp()->identity, "org.gnome.TextEditor");
    EXPECT_EQ(context().panelState().previousApp()->name, "Editor de Texto");
    // The opening before this one recorded 777, so an empty value below proves that the record is
    // cleared, not just never set.
    sim.windows->bringToFront(sim.appInfo->pid, false);
    present(button(1000));
    EXPECT_FALSE(context().panelState().previousApp().has_value());
    // No window in front: nothing to act on, and the last opening's application is forgotten.
    sim.windows->bringToFront(777, false);
    present(button(1000));
    sim.windows->frontmostPid.reset();
    present(button(1000));
    EXPECT_FALSE(context().panelState().previousApp().has_value());
}

TEST_F(MenuPanelControllerTest, ThePanelTakesKeysWithoutActivatingAndEscapeClosesIt) {
    panel->show(std::nullopt);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_TRUE(sim.ownWindows->record(panel->window())->holdsKeyboard);
    // Taking the keyboard by activating this program would push the user's application from the
    // front, which is why both are checked.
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
    // Visibility is sampled inside the callback; looking after click() could not tell whether the
    // panel closed before or after the request.
    std::vector<Opening> opened;
    panel->onOpenSettings = [&](const std::optional<QString>& id) {
        opened.push_back({id, panel->isVisible()});
    };
    // Switched off, the tool gets the badge whose tooltip the second case looks for.
    registry->setEnabled("awake", false);

    struct Case {
        const char* toolTip;
        std::optional<QString> toolId;
    };
    for (const Case& c : {Case{"Ajustes do Tavrin Orbel", std::nullopt},
                          Case{"Ferramenta awake está desligada. Clique para abrir os ajustes.", "awake"}}) {
        SCOPED_TRACE(c.toolTip);
        present(button(1000));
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
