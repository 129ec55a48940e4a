/*
 * Drives a real toolbar over an editor model with simulated mouse clicks and checks both
 * directions: a click changes the model, and a change made in the model shows on the buttons. The
 * host's actions are lambdas; undo goes to the model, the other four only append a word to
 * `finished`, so a test can read which ones ran and in what order. Widgets are found by their
 * exact Portuguese tooltip or by their position among the toolbar's children, so new texts or a
 * new order of creation need changes here too.
 */
#include "VistrelKit/EditorViews/InlineToolbar.h"
#include "VistrelKit/EditorViews/ColorDot.h"
#include "VistrelKit/EditorViews/SymbolButton.h"

#include "tests/VistrelKit/Editor/EditorModelFixture.h"

#include <QTest>

namespace orbel::vistrel::test {
namespace {

class InlineToolbarTest : public EditorModelTest {
protected:
    void SetUp() override {
        EditorModelTest::SetUp();
        open();
        InlineToolbar::Actions actions{
            .onUndo = [this] { model->undo(); },
            .onCopy = [this] { finished.push_back("copy"); },
            .onSave = [this] { finished.push_back("save"); },
            .onEditor = [this] { finished.push_back("editor"); },
            .onCancel = [this] { finished.push_back("cancel"); },
        };
        const auto& palette = RGBA::palette();
        toolbar = std::make_unique<InlineToolbar>(*model, actions, InlineToolbar::inPlaceTools(),
                                                  std::vector<RGBA>(palette.begin(), palette.end()));
        toolbar->adjustSize();
        toolbar->show();
    }
    void TearDown() override {
        // The toolbar was built on `*model`, so it has to go before the base fixture takes its own
        // state down.
        toolbar.reset();
        EditorModelTest::TearDown();
    }

    // Matches the whole tooltip, shortcut included, and gives null when no button has it.
    SymbolButton* button(const QString& help) const {
        for (auto* each : toolbar->findChildren<SymbolButton*>()) {
            if (each->toolTip() == help)
                return each;
        }
        return nullptr;
    }
    // The tenth button in child order, straight after the nine tools; a button inserted before it
    // shifts this index and the range in toolButtons().
    SymbolButton* thickness() const { return toolbar->findChildren<SymbolButton*>().at(9); }
    std::vector<SymbolButton*> toolButtons() const {
        const auto all = toolbar->findChildren<SymbolButton*>();
        return {all.begin(), all.begin() + 9};
    }
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    std::unique_ptr<InlineToolbar> toolbar;
    std::vector<QString> finished;
};

TEST_F(InlineToolbarTest, OffersEveryToolButCropAndExactlyOneIsOn) {
    const auto tools = toolButtons();
    ASSERT_EQ(tools.size(), 9u);
    EXPECT_EQ(tools[1]->toolTip(), "Seta (A)");
    EXPECT_EQ(tools[8]->toolTip(), "Numeração de passos (N)");
    EXPECT_EQ(button("Recortar (C)"), nullptr);

    click(tools[3]);
    EXPECT_EQ(model->tool(), EditorTool::rectangle);
    for (size_t i = 0; i < tools.size(); ++i)
        EXPECT_EQ(tools[i]->isOn(), i == 3) << i;

    // Crop has no button here, so choosing it through the model must switch the rectangle button
    // off and light no other.
    model->setTool(EditorTool::crop);
    for (SymbolButton* tool : tools)
        EXPECT_FALSE(tool->isOn());
}

TEST_F(InlineToolbarTest, TheUndoButtonFollowsTheHistory) {
    SymbolButton* undo = button("Desfazer (Ctrl+Z)");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());

    add(AnnotationKind::arrow, {10, 10}, {80, 60});
    EXPECT_TRUE(undo->isEnabled());

    click(undo);
    EXPECT_TRUE(document().annotations.isEmpty());
    EXPECT_FALSE(undo->isEnabled());
}

TEST_F(InlineToolbarTest, TheThicknessButtonCyclesThroughTheSizes) {
    // Sets a known start for the cycle: small, then medium, large and small again after three
    // clicks.
    model->setSize(StrokeSize::small);
    EXPECT_EQ(thickness()->toolTip(), "Espessura: fino");
    EXPECT_DOUBLE_EQ(thickness()->iconScale(), 0.45);
    const std::vector<std::pair<StrokeSize, QString>> next{{StrokeSize::medium, "Espessura: médio"},
                                                           {StrokeSize::large, "Espessura: grosso"},
                                                           {StrokeSize::small, "Espessura: fino"}};
    for (const auto& [size, help] : next) {
        click(thickness());
        EXPECT_EQ(model->size(), size);
        EXPECT_EQ(thickness()->toolTip(), help);
    }
}

TEST_F(InlineToolbarTest, ADotIsRingedOnlyForTheExactActiveColour) {
    const auto dots = toolbar->findChildren<ColorDot*>();
    ASSERT_EQ(dots.size(), 8);
    click(dots[4]);
    EXPECT_EQ(model->color(), RGBA::blue);
    for (int i = 0; i < dots.size(); ++i)
        EXPECT_EQ(dots[i]->isSelected(), i == 4) << i;

    RGBA almostBlue = RGBA::blue;
    // Only the alpha differs, by a hundredth, so a comparison of red, green and blue alone would
    // still ring the blue dot.
    almostBlue.a = 0.99;
    model->setColor(almostBlue);
    for (ColorDot* dot : dots)
        EXPECT_FALSE(dot->isSelected());
}

TEST_F(InlineToolbarTest, TheFinishingButtonsRunTheHostsActions) {
    click(button("Abrir no editor (Ctrl+E)"));
    click(button("Salvar na pasta (Ctrl+S)"));
    click(button("Cancelar (Esc)"));
    // button() looks only among SymbolButton children; this search takes any widget that carries
    // the tooltip.
    QWidget* copy = nullptr;
    for (auto* child : toolbar->findChildren<QWidget*>()) {
        if (child->toolTip() == "Copiar e pendurar no varal (Enter)")
            copy = child;
    }
    ASSERT_NE(copy, nullptr);
    click(copy);
    // The words stand in click order, so this also shows that each click ran its own action once.
    EXPECT_EQ(finished, (std::vector<QString>{"editor", "save", "cancel", "copy"}));
}

} // namespace
} // namespace orbel::vistrel::test
