/*
 * Tests a collapsible panel section against a small fake of the panel around it. A section keeps
 * no collapsed state of its own: it looks up through its parents for a control value, shows what
 * that value says, and sends clicks and menu choices back through the control's callbacks. The
 * fake's callbacks only count, so a request and the change that answers it are two separate steps,
 * the second coming when a test publishes a new control. The last two tests are about width
 * instead: how the header shares its space between title and accessory.
 */
#include "OrbelCore/PanelSection.h"
#include "KitTestSupport.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/Theme.h"
#include "tests/support/SimTest.h"

#include <QApplication>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace orbel {
namespace {

// Stands in for the drop-down panel: it owns the collapsed state and hands the block a new
// control whenever the state changes.
struct FakePanel {
    QWidget scope;
    int toggles = 0;
    int hides = 0;
    int settingsOpened = 0;
    bool collapsed = false;

    // None of the callbacks touches collapsed, so a click or a menu choice raises a counter and
    // the state stays put until a test calls setCollapsed().
    PanelSectionControl control() {
        return PanelSectionControl(
            collapsed, [this] { ++toggles; }, [this] { ++hides; }, [this] { ++settingsOpened; });
    }
    void publish() { setPanelSectionControl(&scope, control()); }
    void setCollapsed(bool value) {
        // Written before publish(), because control() reads the field while it builds the new
        // value; the other way round the sections would be told the old state.
        collapsed = value;
        publish();
    }
};

class PanelSectionTest : public test::SimTest {
protected:
    // A section inside the panel's scope, one level down as a tool's block would put it.
    PanelSection* makeSection(QWidget* scope, const QString& title = "Vistrel") {
        auto* block = new QWidget(scope);
        auto* layout = new QVBoxLayout(block);
        layout->setContentsMargins(0, 0, 0, 0);
        m_content =
            new KitLabel("conteúdo", theme::textFont(theme::TextStyle::body), KitLabel::Style::primary);
        auto* section = new PanelSection(title, "camera.viewfinder", SystemColor::blue, nullptr, m_content);
        // The section was built without a parent. Adding it to the layout makes block its parent,
        // and only then is there a way up to the scope's control.
        layout->addWidget(section);
        return section;
    }

    static QStringList menuTitles(QMenu* menu) {
        QStringList titles;
        for (QAction* action : menu->actions())
            titles.append(action->isSeparator() ? QString("---") : action->text());
        return titles;
    }

    QWidget* m_content = nullptr;
};

TEST_F(PanelSectionTest, WithoutAControlTheSectionIsAPlainFrame) {
    QWidget scope;
    PanelSection* section = makeSection(&scope);
    EXPECT_FALSE(section->control().has_value());
    EXPECT_FALSE(section->isCollapsed());
    // The scope is never shown in this test, so isVisible() would be false whatever happened;
    // isHidden() tells whether the content itself was hidden.
    EXPECT_FALSE(m_content->isHidden());
    EXPECT_FALSE(section->showsChevron());
    EXPECT_TRUE(section->titleButton()->toolTip().isEmpty());
    EXPECT_EQ(section->makeContextMenu(), nullptr);

    test::pointerEnters(section->titleButton());
    EXPECT_FALSE(section->titleButton()->isHovering());
    // A click on the title has nowhere to go and must not crash or collapse anything.
    test::clickCenter(section->titleButton());
    EXPECT_FALSE(m_content->isHidden());
}

TEST_F(PanelSectionTest, CollapsedAndExpandedStatesShowInHeaderMenuAndContent) {
    struct Case {
        bool collapsed;
        bool contentShown;
        qreal chevron;
        QString help;
        QString firstItem;
    };
    // The help and the first menu item name the step that comes next, not the present state: an
    // expanded section has its chevron at 0 and offers Recolher, a collapsed one has it at -90 and
    // offers Expandir.
    const Case cases[] = {
        {false, true, 0, "Recolher Vistrel", "Recolher"},
        {true, false, -90, "Expandir Vistrel", "Expandir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collapsed ? "collapsed" : "expanded");
        FakePanel panel;
        // The state is set before the section exists, so the chevron is expected at its end angle
        // with no time advanced. A section that is already on screen when the state changes gets
        // there by animation instead.
        panel.collapsed = c.collapsed;
        panel.publish();
        PanelSection* section = makeSection(&panel.scope);

        EXPECT_EQ(section->isCollapsed(), c.collapsed);
        EXPECT_EQ(!m_content->isHidden(), c.contentShown);
        EXPECT_TRUE(section->showsChevron());
        EXPECT_DOUBLE_EQ(section->chevronAngle(), c.chevron);
        EXPECT_EQ(section->titleButton()->toolTip(), c.help);

        auto menu = section->makeContextMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menuTitles(menu.get()),
                  (QStringList{c.firstItem, "Tirar do painel", "---", "Ajustes de Vistrel…"}));
        const auto actions = menu->actions();
        actions[0]->trigger();
        actions[1]->trigger();
        actions[3]->trigger();
        EXPECT_EQ(panel.toggles, 1);
        EXPECT_EQ(panel.hides, 1);
        EXPECT_EQ(panel.settingsOpened, 1);
        EXPECT_EQ(section->isCollapsed(), c.collapsed) << "the menu only asks the panel";
    }
}

TEST_F(PanelSectionTest, ClickingTheTitleAsksThePanelAndTheChevronTurnsWhenItAnswers) {
    FakePanel panel;
    panel.publish();
    PanelSection* section = makeSection(&panel.scope);
    panel.scope.resize(300, 200);
    panel.scope.show();

    test::pointerEnters(section->titleButton());
    EXPECT_TRUE(section->titleButton()->isHovering());
    test::clickCenter(section->titleButton());
    EXPECT_EQ(panel.toggles, 1);
    EXPECT_FALSE(section->isCollapsed()) << "the section never collapses by itself";
    EXPECT_TRUE(m_content->isVisible());

    panel.setCollapsed(true);
    EXPECT_TRUE(section->isCollapsed());
    EXPECT_FALSE(m_content->isVisible());
    EXPECT_EQ(section->titleButton()->toolTip(), "Expandir Vistrel");
    EXPECT_DOUBLE_EQ(section->chevronAngle(), 0) << "the turn is animated";

    // A third of the way through the 150 ms turn. Only the range is checked, so the test doesn't
    // depend on the easing curve.
    sim.scheduler->advance(std::chrono::milliseconds(50));
    EXPECT_LT(section->chevronAngle(), 0);
    EXPECT_GT(section->chevronAngle(), -90);

    // 50 + 110 = 160 ms, just past the end of the turn.
    sim.scheduler->advance(std::chrono::milliseconds(110));
    EXPECT_DOUBLE_EQ(section->chevronAngle(), -90) << "the turn lasts 0.15 s";
    EXPECT_EQ(sim.scheduler->pendingTimerCount(), 0u) << "no frame timer left once the turn is done";

    test::clickCenter(section->titleButton());
    EXPECT_EQ(panel.toggles, 2);
    panel.setCollapsed(false);
    sim.scheduler->advance(std::chrono::milliseconds(200));
    EXPECT_TRUE(m_content->isVisible());
    EXPECT_DOUBLE_EQ(section->chevronAngle(), 0);
}

TEST_F(PanelSectionTest, TheControlReachesSectionsTheWayAnEnvironmentValueDoes) {
    FakePanel panel;
    panel.setCollapsed(true);

    // Built before it is put into the panel: it finds the control once it has its place.
    PanelSection* late =
        new PanelSection("Ambrix", "square.on.square", SystemColor::orange, nullptr, nullptr);
    EXPECT_FALSE(late->control().has_value());
    // Two plain widgets lie between the section and the scope, so the lookup has to climb past
    // parents that have no value of their own.
    auto* deep = new QWidget(new QWidget(&panel.scope));
    late->setParent(deep);
    EXPECT_TRUE(late->isCollapsed());

    // Any view inside the block can read it, too.
    QWidget* blockChild = new QWidget(deep);
    ASSERT_TRUE(panelSectionControl(blockChild).has_value());
    EXPECT_TRUE(panelSectionControl(blockChild)->isCollapsed);

    // A nearer value wins over the panel's, an empty one included.
    auto* inner = new QWidget(deep);
    // Setting nullopt is not the same as setting nothing: it ends the climb at inner, so a section
    // below it gets no control although the panel's is still further up.
    setPanelSectionControl(inner, std::nullopt);
    PanelSection* shielded = makeSection(inner);
    EXPECT_FALSE(shielded->control().has_value());

    // A new value from the panel reaches the sections already in place.
    panel.setCollapsed(false);
    EXPECT_FALSE(late->isCollapsed());
    EXPECT_FALSE(shielded->control().has_value());

    QWidget outside;
    EXPECT_FALSE(panelSectionControl(&outside).has_value());
}

TEST_F(PanelSectionTest, ALongTitleIsCutAndTheAccessoryKeepsItsPlaceAtTheEnd) {
    FakePanel panel;
    panel.publish();
    auto* layout = new QVBoxLayout(&panel.scope);
    auto* accessory = new PanelLinkButton("Ajustes", std::nullopt, [] {});
    auto* section = new PanelSection("Um título de ferramenta longo demais para caber no cabeçalho", "globe",
                                     SystemColor::indigo, accessory, nullptr);
    layout->addWidget(section);
    panel.scope.resize(260, 80);
    panel.scope.show();

    EXPECT_LE(section->width(), 260);
    const QRect inSection(accessory->mapTo(section, QPoint(0, 0)), accessory->size());
    // QRect::right() is the last column inside the rectangle, hence the extra 1: in a section 240
    // wide with a padding of 10, the accessory's last column is 229.
    EXPECT_EQ(inSection.right(), section->width() - 10 - 1) << "flush with the trailing padding";
    EXPECT_EQ(accessory->width(), accessory->sizeHint().width());
    EXPECT_LE(section->titleButton()->geometry().right() + 8, accessory->geometry().left());
    EXPECT_EQ(section->titleButton()->height(), 22);
}

TEST_F(PanelSectionTest, ATitleThatFitsOnlyAloneKeepsItsRowAndTheAccessoryGoesUnderIt) {
    FakePanel panel;
    panel.publish();
    auto* layout = new QVBoxLayout(&panel.scope);
    // Without margins the section is exactly as wide as the scope, which the width sums below rely
    // on.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* accessory = new PanelLinkButton("Histórico  Ctrl+Shift+V", QString("rectangle.stack"), [] {});
    auto* section =
        new PanelSection("Área de Transferência", "square.on.square", SystemColor::blue, accessory, nullptr);
    layout->addWidget(section);
    // 8 is the gap between the two and 20 the padding of both sides. With a title of 150 and an
    // accessory of 170, both would be 348 and titleAlone 170.
    const int both = section->titleButton()->sizeHint().width() + 8 + accessory->sizeHint().width() + 20;
    const int titleAlone = section->titleButton()->sizeHint().width() + 20;

    // Room for both: one row.
    panel.scope.resize(both, 80);
    panel.scope.show();
    QApplication::processEvents();
    EXPECT_EQ(section->shownTitle(), section->title());
    EXPECT_LT(accessory->geometry().top(), section->titleButton()->geometry().bottom());

    // Room for the title alone: it stays whole and the accessory goes under it, whole too.
    panel.scope.resize(titleAlone + 4, 80);
    QApplication::processEvents();
    EXPECT_EQ(section->shownTitle(), section->title());
    EXPECT_EQ(accessory->shownTitle(), accessory->title());
    EXPECT_GE(accessory->geometry().top(), section->titleButton()->geometry().bottom());
    // Here the mapped point is one past the accessory's last column, so the limit needs no extra 1
    // as it does with QRect::right().
    EXPECT_LE(accessory->mapTo(section, QPoint(accessory->width(), 0)).x(), section->width() - 10);
}

} // namespace
} // namespace orbel
