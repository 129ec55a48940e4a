/*
 * Drives a real EditorView with synthesized clicks and drags, then checks both the widgets and the
 * model and document behind them. A test calls makeView() first, because the view and its
 * accessors are empty until then. After that it acts either on the model, to see the widgets
 * follow, or on a widget, to see the model change. The undo count is the shared measure: several
 * tests require one user action to cost exactly one step. Figures about the export arrive through
 * the simulated scheduler, so tests that read them advance it by zero time first.
 */
#include "SliderDrag.h"

#include "OrbelCore/SwitchToggle.h"
#include "VistrelKit/EditorViews/BackgroundSwatch.h"
#include "VistrelKit/EditorViews/ColorDot.h"
#include "VistrelKit/EditorViews/ColorPanelBridge.h"
#include "VistrelKit/EditorViews/CropBar.h"
#include "VistrelKit/EditorViews/EditorBottomBar.h"
#include "VistrelKit/EditorViews/EditorToolbar.h"
#include "VistrelKit/EditorViews/EditorView.h"
#include "VistrelKit/EditorViews/FrameOptionsView.h"
#include "VistrelKit/EditorViews/LabeledSlider.h"
#include "VistrelKit/EditorViews/SegmentedPicker.h"
#include "VistrelKit/EditorViews/SymbolButton.h"

#include "tests/VistrelKit/Editor/EditorModelFixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace orbel::vistrel::test {
namespace {

class EditorViewTest : public EditorModelTest {
protected:
    // Must run before the view is used: open() prepares the fixture's model, and the EditorView is
    // then built on it. The view is given a fixed size, so layout-dependent tests start from the
    // same 1100 × 700.
    EditorView& makeView(int width = 400, int height = 300, double pixelScale = 1) {
        open(width, height, pixelScale);
        // The fixture owns the model; the view, which goes first, only borrows it.
        std::shared_ptr<EditorModel> borrowed(model.get(), [](EditorModel*) {});
        // The empty deleter above makes this shared_ptr non-owning: when the view drops it, the
        // model stays with the fixture. A default deleter would destroy the model twice.
        view = std::make_unique<EditorView>(borrowed, context().model<ColorPanelBridge>(), EditorCommands{});
        view->resize(1100, 700);
        view->show();
        return *view;
    }
    // Without the explicit reset the view would live until the test object is destroyed, which is
    // after the base TearDown() has run.
    void TearDown() override {
        view.reset();
        EditorModelTest::TearDown();
    }

    // This accessor and the next dereference the view unchecked, so they are valid only between
    // makeView() and TearDown().
    EditorToolbar& toolbar() const { return *view->toolbar(); }
    CropBar& cropBar() const { return *view->cropBar(); }
    // Hits the centre of the widget. That works for buttons and swatches, but not for a widget
    // whose clickable part is off-centre, such as the shadow check box below.
    void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    std::unique_ptr<EditorView> view;
};

TEST_F(EditorViewTest, UndoAndRedoAreEnabledByTheHistory) {
    makeView();
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());

    add(AnnotationKind::arrow, {10, 10}, {90, 70});
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
    EXPECT_FALSE(toolbar().redoButton()->isEnabled());

    // A single click empties the history again, which also shows that add() recorded exactly one
    // step.
    click(toolbar().undoButton());
    EXPECT_TRUE(document().annotations.isEmpty());
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
    EXPECT_TRUE(toolbar().redoButton()->isEnabled());

    click(toolbar().redoButton());
    EXPECT_EQ(document().annotations.size(), 1);
    EXPECT_TRUE(toolbar().undoButton()->isEnabled());
}

// Runs a table of tool and selection pairs through one view. With a selection, its kind decides
// which control groups show; without one, the tool does. In the "redaction selected" row the arrow
// tool is active, yet the colours and sizes are hidden and the redaction picker shows.
TEST_F(EditorViewTest, TheStyleControlsFollowTheSelectionBeforeTheTool) {
    makeView();
    // An empty `selected` means that no annotation is selected and the tool decides. The flags
    // give the expected visibility of each group, and `name` only labels a failure.
    struct Case {
        const char* name;
        EditorTool tool;
        std::optional<AnnotationKind> selected;
        bool colors, sizes, fill, redaction, remove;
    };
    using K = AnnotationKind;
    const Case cases[] = {
        {"select, nothing selected", EditorTool::select, std::nullopt, true, true, false, false, false},
        {"crop", EditorTool::crop, std::nullopt, true, true, false, false, false},
        {"highlight selected", EditorTool::select, K::highlight, true, false, false, false, true},
        {"redaction selected", EditorTool::arrow, K::redact, false, false, false, true, true},
        {"rectangle tool", EditorTool::rectangle, std::nullopt, true, true, true, false, false},
        {"text selected, arrow tool", EditorTool::arrow, K::text, true, true, true, false, true},
        {"redaction tool", EditorTool::redact, std::nullopt, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the selection left by the previous row; otherwise a row without one would still
        // show that annotation's controls. The annotations themselves stay in the document.
        model->select(std::nullopt);
        if (c.selected)
            model->select(add(*c.selected, {20, 20}, {120, 80}));
        // Set after selecting, so the row also depends on the selection surviving a change of
        // tool. The delete button expected in the "text selected, arrow tool" row would be hidden
        // if it did not.
        model->setTool(c.tool);
        // isHidden() reads the control's own flag, while isVisible() would also depend on its
        // parents being shown.
        EXPECT_EQ(!toolbar().colorRow()->isHidden(), c.colors);
        EXPECT_EQ(!toolbar().sizeGroup()->isHidden(), c.sizes);
        EXPECT_EQ(!toolbar().fillToggle()->isHidden(), c.fill);
        EXPECT_EQ(!toolbar().redactionPicker()->isHidden(), c.redaction);
        EXPECT_EQ(!toolbar().deleteButton()->isHidden(), c.remove);
    }
}

// The toggle's symbol and tooltip depend on the tool: text has its own pair of symbols for
// unfilled and filled, while the ellipse tool gets the square.
TEST_F(EditorViewTest, TheFillToggleNamesWhatItFills) {
    makeView();
    model->setTool(EditorTool::text);
    EXPECT_EQ(toolbar().fillToggle()->symbol(), "character");
    EXPECT_EQ(toolbar().fillToggle()->toolTip(), "Texto com fundo colorido");
    click(toolbar().fillToggle());
    EXPECT_TRUE(model->filled());
    EXPECT_EQ(toolbar().fillToggle()->symbol(), "character.textbox");

    model->setTool(EditorTool::ellipse);
    EXPECT_EQ(toolbar().fillToggle()->symbol(), "square.fill");
    EXPECT_EQ(toolbar().fillToggle()->toolTip(), "Preenchido");
}

TEST_F(EditorViewTest, DeleteRemovesTheSelectionAsOneStep) {
    makeView();
    model->select(add(AnnotationKind::rectangle, {10, 10}, {60, 60}));
    // Counted after the rectangle was added, so the difference at the end measures the deletion
    // alone.
    const int steps = model->undoCount();
    click(toolbar().deleteButton());
    EXPECT_TRUE(document().annotations.isEmpty());
    EXPECT_TRUE(toolbar().deleteButton()->isHidden());
    EXPECT_EQ(model->undoCount(), steps + 1);
}

// Goes through the crop tool three times on one document: apply, cancel, then restore. Each pass
// relies on the crop the earlier ones left behind.
TEST_F(EditorViewTest, TheCropBarAppliesCancelsAndRestores) {
    makeView();
    EXPECT_TRUE(cropBar().isHidden());
    model->setTool(EditorTool::crop);
    EXPECT_FALSE(cropBar().isHidden());
    // Apply needs a pending crop and Restore needs an applied one. A fresh document has neither,
    // so one is disabled and the other hidden.
    EXPECT_FALSE(cropBar().applyButton()->isEnabled());
    EXPECT_TRUE(cropBar().restoreButton()->isHidden());

    model->setPendingCrop(QRectF(10, 20, 100, 50));
    EXPECT_TRUE(cropBar().applyButton()->isEnabled());
    click(cropBar().applyButton());
    EXPECT_EQ(document().crop, QRectF(10, 20, 100, 50));
    EXPECT_EQ(model->tool(), EditorTool::arrow);
    EXPECT_TRUE(cropBar().isHidden());

    // Cancel discards only the pending 30 × 30 rectangle. The crop applied in the first pass must
    // still be in the document, which the restore below needs.
    model->setTool(EditorTool::crop);
    model->setPendingCrop(QRectF(0, 0, 30, 30));
    click(cropBar().cancelButton());
    EXPECT_EQ(model->pendingCrop(), std::nullopt);
    EXPECT_EQ(model->tool(), EditorTool::arrow);
    EXPECT_EQ(document().crop, QRectF(10, 20, 100, 50));

    model->setTool(EditorTool::crop);
    ASSERT_FALSE(cropBar().restoreButton()->isHidden());
    const int steps = model->undoCount();
    click(cropBar().restoreButton());
    EXPECT_EQ(document().crop, std::nullopt);
    EXPECT_EQ(model->undoCount(), steps + 1);
    EXPECT_TRUE(cropBar().restoreButton()->isHidden());
}

TEST_F(EditorViewTest, TheBannerShowsTheMessageUntilOK) {
    makeView();
    EXPECT_TRUE(view->banner()->isHidden());
    model->setBanner(QString("Os dados encontrados já estão ocultos."));
    EXPECT_FALSE(view->banner()->isHidden());
    EXPECT_EQ(view->banner()->textLabel()->text(), "Os dados encontrados já estão ocultos.");
    // With the crop bar open, the last check can tell that OK dismisses the banner alone and does
    // not also leave the crop tool.
    model->setTool(EditorTool::crop);
    click(view->banner()->okButton());
    EXPECT_EQ(model->banner(), std::nullopt);
    EXPECT_TRUE(view->banner()->isHidden());
    EXPECT_FALSE(cropBar().isHidden());
}

// A drag passes through many slider values but must leave one undo step, a padding in whole points
// and an enabled frame.
TEST_F(EditorViewTest, OneSliderDragIsOneUndoStepOfWholePoints) {
    makeView();
    const FrameStyle defaultBefore = settings().values().defaultFrame;
    click(view->bottomBar()->frameButton());
    FrameOptionsView* options = view->bottomBar()->frameOptions();
    ASSERT_NE(options, nullptr);
    LabeledSlider* margin = options->paddingSlider();
    EXPECT_EQ(margin->valueText(), "56 pt");

    // 57.6 points: ten slider steps per point above the minimum of 16.
    const int reached = orbel::test::dragSlider(margin->slider(), (57.6 - 16) * 10);
    // Converts the slider position back to points. If the drag reaches 416, this gives 16 + 41.6 =
    // 57.6, so the padding must be 58 and the label "58 pt".
    const double dragged = 16 + reached / 10.0;
    // Had the drag ended on a whole point, the checks below would pass even if nothing were
    // rounded.
    ASSERT_NE(dragged, std::round(dragged)) << "the drag should end between whole points";
    EXPECT_EQ(document().frame.padding, std::round(dragged));
    EXPECT_TRUE(document().frame.enabled);
    EXPECT_EQ(margin->valueText(), QString("%1 pt").arg(std::round(dragged)));
    EXPECT_TRUE(options->enabledSwitch()->isChecked());
    EXPECT_EQ(model->undoCount(), 1);
    // Dragging the margin leaves the default frame in the settings alone, unlike the swatch and
    // shadow clicks in the next test.
    EXPECT_EQ(settings().values().defaultFrame, defaultBefore);

    click(toolbar().undoButton());
    // The whole frame is compared, not just the padding, so one undo has to take back everything
    // the drag changed.
    EXPECT_EQ(document().frame, FrameStyle());
    EXPECT_FALSE(toolbar().undoButton()->isEnabled());
}

TEST_F(EditorViewTest, SwatchesAndSwitchesAreOneStepEachAndBecomeTheDefaultFrame) {
    makeView();
    click(view->bottomBar()->frameButton());
    FrameOptionsView* options = view->bottomBar()->frameOptions();
    ASSERT_NE(options, nullptr);
    for (auto* swatch : options->swatches())
        EXPECT_FALSE(swatch->isSelected());

    // One click both enables the frame and sets its background index, and together they count as
    // one step. The shadow click below is the second.
    click(options->swatches().at(7));
    EXPECT_TRUE(document().frame.enabled);
    EXPECT_EQ(document().frame.backgroundIndex, 7);
    EXPECT_TRUE(options->swatches().at(7)->isSelected());
    // On the box itself: the check box's row is wider than its label.
    QTest::mouseClick(options->shadowBox(), Qt::LeftButton, {},
                      QPoint(6, options->shadowBox()->height() / 2));
    EXPECT_FALSE(document().frame.shadow);
    EXPECT_EQ(model->undoCount(), 2);
    EXPECT_EQ(settings().values().defaultFrame.backgroundIndex, 7);
    EXPECT_FALSE(settings().values().defaultFrame.shadow);
}

TEST_F(EditorViewTest, TheBottomBarFallsBackToIconsWhenTitlesDoNotFit) {
    makeView();
    // Runs the work that is due now, after which the figures label is shown. It takes up room in
    // the bar, so the widths below are tried with it present.
    sim.scheduler->advance(platform::Duration(0));
    ASSERT_TRUE(view->bottomBar()->figuresLabel()->isVisibleTo(view.get()));
    view->resize(1500, 700);
    EXPECT_TRUE(view->bottomBar()->showsTitles());
    EXPECT_EQ(view->bottomBar()->copyTextButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    view->resize(820, 700);
    EXPECT_FALSE(view->bottomBar()->showsTitles());
    EXPECT_EQ(view->bottomBar()->copyTextButton()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Widening again must bring the titles back, so the fallback has to be decided anew on each
    // resize.
    view->resize(1500, 700);
    EXPECT_TRUE(view->bottomBar()->showsTitles());
}

TEST_F(EditorViewTest, TheFiguresShowTheExportOnceKnown) {
    makeView(400, 300, 2);
    EXPECT_TRUE(view->bottomBar()->figuresLabel()->isHidden());
    sim.scheduler->advance(platform::Duration(0));
    ASSERT_TRUE(model->exportInfo().has_value());
    // The 400 × 300 image at pixel scale 2 gives 400 / 2 = 200 by 300 / 2 = 150. Only the start of
    // the text is compared; what follows the dot is left open.
    EXPECT_TRUE(view->bottomBar()->figuresLabel()->text().startsWith("200 × 150  ·  "));
}

// The first segment stands for no scale of the document's own. Clicking it after another choice
// clears the document's value to nullopt instead of storing a scale.
TEST_F(EditorViewTest, TheOutputScalePickerShowsTheSettingUntilTheDocumentHasItsOwn) {
    makeView(400, 300, 2);
    SegmentedPicker* picker = view->bottomBar()->outputScalePicker();
    EXPECT_TRUE(picker->toolTip().endsWith("resolução nativa (2x)."));
    EXPECT_EQ(picker->current(), 0);
    click(picker->segment(1));
    EXPECT_EQ(document().outputScale, OutputScale::retina);
    click(picker->segment(0));
    EXPECT_EQ(document().outputScale, std::nullopt);
}

} // namespace
} // namespace orbel::vistrel::test
