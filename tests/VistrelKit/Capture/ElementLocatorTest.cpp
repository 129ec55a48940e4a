/*
 * Checks the chain of interface elements that ElementLocator finds under a point, from the
 * innermost control out to the window. Each test builds a simulated accessibility tree for one
 * process, parents first, and asks for the chain at a point inside a fixed window. The cases cover
 * labels, near-equal frames, clipping, the limit on elements examined, and the fallback to the
 * window alone when the tree cannot be read.
 */
#include "VistrelKit/Capture/ElementLocator.h"

#include "tests/support/SimTest.h"

namespace orbel::vistrel {
namespace {

using Node = platform::sim::SimAccessibilityTree::Node;

// Frames below are written top-left (y down) for reading; the tree stores them in screen space
// of the 900-point-high simulated screen.
QRectF screenSpace(QRectF topLeft) {
    // Screen space counts y upwards from the bottom, so the new y is that of the lower edge. A
    // 30-point-high button at y 105 is stored at 900 - 105 - 30 = 765.
    return QRectF(topLeft.x(), 900 - topLeft.y() - topLeft.height(), topLeft.width(), topLeft.height());
}

class ElementLocatorTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
    }
    static constexpr qint64 kPid = 700;
    const WindowInfo window{5, kPid, QRectF(100, 100, 600, 400), "Editor", "notas"};

    // Returns the node's index, which later calls pass as parent. An absent frame is kept absent,
    // not turned into an empty rectangle.
    std::size_t add(std::optional<std::size_t> parent, QString role, QString description,
                    std::optional<QRectF> topLeft, bool isWindow = false) {
        return sim.accessibilityTree->add(
            Node{kPid, std::move(role), std::move(description), isWindow,
                 topLeft ? std::optional<QRectF>(screenSpace(*topLeft)) : std::nullopt, parent});
    }
    std::size_t addWindowNode() {
        return add(std::nullopt, "frame", "quadro", screenSpace(window.frame), true);
    }

    std::vector<ElementInfo> chainAt(QPointF point) { return ElementLocator().chain(point, window); }
};

TEST_F(ElementLocatorTest, WalksFromTheControlUpToTheWindow) {
    const auto top = addWindowNode();
    const auto toolbar = add(top, "tool bar", "barra de ferramentas", QRectF(100, 100, 600, 40));
    add(toolbar, "push button", "botão", QRectF(110, 105, 60, 30));

    const auto chain = chainAt({120, 110});
    // Innermost first. Labels are the descriptions with a capital first letter, but the window is
    // always "Janela" and not its own description, "quadro".
    const std::vector<ElementInfo> expected{
        {QRectF(110, 105, 60, 30), "Botão"},
        {QRectF(100, 100, 600, 40), "Barra de ferramentas"},
        {window.frame, "Janela"},
    };
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(sim.accessibilityTree->lastTimeout, std::chrono::milliseconds(80));
}

TEST_F(ElementLocatorTest, WrappersOfTheSameFrameCollapse) {
    const auto top = addWindowNode();
    // Left, top and bottom edges differ from the button's by 1 point and the right edges agree at
    // 260, so the two count as one element.
    const auto sameGroup = add(top, "panel", "painel", QRectF(199, 201, 61, 30));
    add(sameGroup, "push button", "botão", QRectF(200, 200, 60, 30));
    EXPECT_EQ(chainAt({210, 210}).size(), 2u) << "button and window";

    sim.accessibilityTree->nodes.clear();
    const auto top2 = addWindowNode();
    // Here each edge lies 3 points outside the button, enough for the group to stay in the chain.
    const auto largerGroup = add(top2, "panel", "painel", QRectF(197, 197, 66, 36));
    add(largerGroup, "push button", "botão", QRectF(200, 200, 60, 30));
    EXPECT_EQ(chainAt({210, 210}).size(), 3u) << "button, group and window";
}

TEST_F(ElementLocatorTest, AnOutermostElementCoveringTheWindowEndsTheChain) {
    const auto top = addWindowNode();
    // Its right and bottom edges meet the window's at 700 and 500, and the other two are 1 point
    // off. It stands in for the window, so no "Janela" follows.
    const auto content = add(top, "filler", "preenchimento", QRectF(101, 99, 599, 401));
    add(content, "push button", "botão", QRectF(200, 200, 60, 30));
    const auto chain = chainAt({210, 210});
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain.back().role, "Preenchimento");
}

TEST_F(ElementLocatorTest, LabelsFallBackFromDescriptionToRoleToElemento) {
    const auto top = addWindowNode();
    const auto a = add(top, "panel", "", QRectF(150, 150, 300, 300));
    const auto b = add(a, "", "", QRectF(160, 160, 200, 200));
    add(b, "push button", "botão", QRectF(170, 170, 50, 50));
    const auto chain = chainAt({180, 180});
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0].role, "Botão");
    // This element has neither description nor role; the next one out has just its role, shown as
    // "Panel".
    EXPECT_EQ(chain[1].role, "Elemento");
    EXPECT_EQ(chain[2].role, "Panel");
}

TEST_F(ElementLocatorTest, ClipsToTheWindowAndPassesOverTinyOrFramelessElements) {
    const auto top = addWindowNode();
    const auto overhang = add(top, "scroll pane", "painel de rolagem", QRectF(50, 300, 300, 300));
    const auto frameless = add(overhang, "label", "rótulo", std::nullopt);
    const auto tiny = add(frameless, "icon", "ícone", QRectF(120, 320, 3, 20));
    // Makes the tree answer with the icon, so the walk starts at the element that is too small to
    // be listed.
    sim.accessibilityTree->forcedHit = tiny;
    const auto chain = chainAt({121, 330});
    ASSERT_EQ(chain.size(), 2u);
    // The pane spans x 50 to 350 and y 300 to 600. Cut to the window, which starts at x 100 and
    // ends at y 500, it leaves 250 × 200. The 3-point-wide icon and the frameless label are left
    // out, yet the walk continues through them.
    EXPECT_EQ(chain[0], (ElementInfo{QRectF(100, 300, 250, 200), "Painel de rolagem"}));
    EXPECT_EQ(chain[1].role, "Janela");
}

TEST_F(ElementLocatorTest, ExaminesAtMostFortyElements) {
    auto parent = addWindowNode();
    // 45 nested elements, each a point smaller on every side than its parent's 2-point margin.
    for (int depth = 0; depth < 45; ++depth)
        parent = add(parent, "panel", QString("nível %1").arg(depth),
                     QRectF(110 + 3 * depth, 110 + 3 * depth, 400 - 6 * depth, 300 - 6 * depth));
    // The innermost frame, at depth 44, starts at (242, 242) and measures 136 × 36, so this point
    // lies in all 45.
    const auto chain = chainAt({300, 260});
    // Forty elements, levels 44 down to 5, and then the window. Levels 4 to 0 are not reached, but
    // the chain still ends with the window.
    ASSERT_EQ(chain.size(), 41u);
    EXPECT_EQ(chain.front().role, "Nível 44");
    EXPECT_EQ(chain[39].role, "Nível 5");
    EXPECT_EQ(chain.back().role, "Janela");
}

TEST_F(ElementLocatorTest, WithoutTrustOrAnswerTheChainIsTheWindow) {
    const auto top = addWindowNode();
    add(top, "push button", "botão", QRectF(200, 200, 60, 30));
    const std::vector<ElementInfo> windowOnly{{window.frame, "Janela"}};

    sim.accessibilityTree->unresponsive.insert(kPid);
    EXPECT_EQ(chainAt({210, 210}), windowOnly);
    // Cleared so that the missing trust is the only reason left for the short chain below.
    sim.accessibilityTree->unresponsive.clear();

    sim.permissions->setAccessibilityTrusted(false);
    const int asked = sim.accessibilityTree->hitTests;
    EXPECT_EQ(chainAt({210, 210}), windowOnly);
    EXPECT_EQ(sim.accessibilityTree->hitTests, asked) << "no tree is read without trust";
}

} // namespace
} // namespace orbel::vistrel
