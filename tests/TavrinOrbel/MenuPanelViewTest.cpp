/*
 * Checks the panel's view on its own, without the controller: its subtitle and notes, the row of
 * switched-off tools, the controls its blocks reach and the quit confirmation. The fixture builds
 * a registry of four fake tools that are not started, and open() plays the controller's part by
 * handing over blocks and callbacks. What the view asks of its owner is collected in the fixture,
 * while changes to the registry or its layout are expected to show in a view that is already open.
 */
#include "TavrinOrbel/MenuPanelView.h"
#include "TavrinOrbel/ToolRegistry.h"
#include "tests/support/FakeTool.h"
#include "tests/support/SimTest.h"

#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelSectionControl.h"
#include "OrbelCore/PlainButton.h"

namespace orbel {
namespace {

using test::FakeTool;

class MenuPanelViewTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        for (const char* id : {"a", "b", "c", "d"})
            tools.push_back(std::make_shared<FakeTool>(id));
        registry = std::make_unique<ToolRegistry>(
            context().standardDefaults(),
            std::vector<std::shared_ptr<ToolModule>>(tools.begin(), tools.end()));
    }
    // The view was given the registry and its layout, so it must go before them.
    void TearDown() override {
        view.reset();
        registry.reset();
        SimTest::TearDown();
    }
    // Opens the view with blocks for the given tools, as the controller would.
    void open(const QStringList& blockIds) {
        std::vector<MenuPanelView::Block> blocks;
        for (const QString& id : blockIds) {
            auto* block = new QWidget;
            block->setObjectName(id);
            block->setFixedHeight(30);
            blocks.push_back({id, block});
        }
        view = std::make_unique<MenuPanelView>(
            *registry, registry->panelLayout(), std::move(blocks),
            [this](const std::optional<QString>& id) { opened.push_back(id); },
            [this](double h) { heights.push_back(h); }, [this] { ++terminations; });
        // Runs what the view has queued, so that its first height report is in before the test
        // looks at it.
        sim.scheduler->drain();
    }
    PlainButton* buttonWithToolTip(const QString& toolTip) const {
        for (auto* button : view->findChildren<PlainButton*>()) {
            if (button->toolTip() == toolTip)
                return button;
        }
        return nullptr;
    }
    PanelChip* chip(const QString& title) const {
        for (auto* candidate : view->findChildren<PanelChip*>()) {
            if (candidate->title() == title)
                return candidate;
        }
        return nullptr;
    }
    // Returns the control by value, so isCollapsed shows the state at the time of the call; call
    // again after a toggle to see the new one.
    PanelSectionControl controlOf(const QString& id) {
        auto* block = view->findChild<QWidget*>(id);
        auto control = panelSectionControl(block);
        EXPECT_TRUE(control.has_value());
        return *control;
    }

    std::vector<std::shared_ptr<FakeTool>> tools;
    std::unique_ptr<ToolRegistry> registry;
    std::unique_ptr<MenuPanelView> view;
    std::vector<std::optional<QString>> opened;
    std::vector<double> heights;
    int terminations = 0;
};

TEST_F(MenuPanelViewTest, TheSubtitleCountsSwitchedOnToolsRunningOrNot) {
    // Tools count as on until switched off, and none of the four has been started: 4 - 1 = 3. The
    // second change comes with the view open, so the subtitle must follow the registry without a
    // new view.
    registry->setEnabled("c", false);
    open({"a"});
    EXPECT_EQ(view->subtitle(), "3 de 4 ferramentas ligadas");
    registry->setEnabled("d", false);
    EXPECT_EQ(view->subtitle(), "2 de 4 ferramentas ligadas");
}

TEST_F(MenuPanelViewTest, EmptyNotesAndTheSwitchedOffRow) {
    for (const char* id : {"a", "b", "c", "d"})
        registry->setEnabled(id, false);
    // A tool that is both off and hidden from the panel gets no badge, which is why d is missing
    // from the row below.
    registry->panelLayout().setShown("d", false);
    open({});
    EXPECT_EQ(view->emptyNote(), "Nenhuma ferramenta ligada.");
    EXPECT_EQ(view->offBadgeIds(), (QStringList{"a", "b", "c"}));

    registry->setEnabled("a", true);
    registry->setEnabled("b", true);
    registry->setEnabled("c", true);
    // d is still off here; the row is empty because d is hidden, not because every tool is on.
    EXPECT_TRUE(view->offBadgeIds().isEmpty());

    open({"a", "b"});
    EXPECT_EQ(view->emptyNote(), "");
    // The tools stay on and only their blocks leave the layout, so the note must name this cause
    // and not claim that no tool is on.
    registry->panelLayout().setShown("a", false);
    registry->panelLayout().setShown("b", false);
    EXPECT_EQ(view->emptyNote(), "As ferramentas ligadas estão fora do painel.");
    EXPECT_TRUE(view->shownBlockIds().isEmpty());
}

TEST_F(MenuPanelViewTest, BlocksReachTheirControlAndFollowTheLayout) {
    open({"a", "b"});
    EXPECT_EQ(view->shownBlockIds(), (QStringList{"a", "b"}));
    EXPECT_FALSE(controlOf("a").isCollapsed);
    // The toggle goes through the layout into the stored defaults, so the block's state and the
    // saved list must change together.
    controlOf("a").toggleCollapsed();
    EXPECT_TRUE(controlOf("a").isCollapsed);
    EXPECT_EQ(context().standardDefaults()->array("panel.collapsed"), QVariantList{"a"});

    controlOf("b").openSettings();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QString("b"));

    // Hiding removes the block from the open view at once and stores its id, while a stays shown
    // although it is collapsed.
    controlOf("b").hide();
    EXPECT_EQ(view->shownBlockIds(), QStringList{"a"});
    EXPECT_EQ(context().standardDefaults()->array("panel.hidden"), QVariantList{"b"});
}

TEST_F(MenuPanelViewTest, QuitNeedsConfirmationAndTheHeightIsReportedWhenItChanges) {
    open({"a"});
    ASSERT_FALSE(heights.empty());
    // The height without the confirmation row; cancelling must report exactly this value again, or
    // the panel would keep the extra space.
    const double closedHeight = heights.back();
    // Only what the user can see can be clicked.
    auto click = [&](PlainButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(view.get()));
        button->click();
        sim.scheduler->drain();
    };

    click(buttonWithToolTip("Sair do Tavrin Orbel"));
    EXPECT_TRUE(view->isConfirmingQuit());
    EXPECT_GT(heights.back(), closedHeight);
    click(chip("Cancelar"));
    EXPECT_FALSE(view->isConfirmingQuit());
    EXPECT_DOUBLE_EQ(heights.back(), closedHeight);
    EXPECT_EQ(terminations, 0);

    // The power button also takes the confirmation back.
    click(buttonWithToolTip("Sair do Tavrin Orbel"));
    click(buttonWithToolTip("Sair do Tavrin Orbel"));
    EXPECT_FALSE(view->isConfirmingQuit());
    EXPECT_EQ(terminations, 0);

    // Two confirmations were taken back before this, so a count of 1 shows that neither left a
    // pending quit behind.
    click(buttonWithToolTip("Sair do Tavrin Orbel"));
    click(chip("Sair"));
    EXPECT_EQ(terminations, 1);
}

} // namespace
} // namespace orbel
