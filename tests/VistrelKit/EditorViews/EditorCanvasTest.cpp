/*
 * Drives a real canvas with mouse and key events and checks what comes out in the model: marks,
 * selection, tool, pending crop and undo steps. Most tests run at 100 %, where a widget point is
 * an image point. The zoomed ones put the canvas in a host window and often compare grabbed
 * pixels, because text fields, clipping and shadows go wrong only on screen. Undo counts are
 * checked throughout, since a whole gesture or a whole spell of typing must be one step.
 */
#include "CanvasFixture.h"

#include "VistrelKit/Editor/AnnotationRenderer.h"
#include "VistrelKit/Editor/TextBlock.h"

#include "OrbelCore/MainMenu.h"

#include <QPushButton>

#include <cmath>

namespace orbel::vistrel::test {
namespace {

// The colour is the one expected on the drawn mark, which for some tools is not the chosen one.
struct DrawCase {
    EditorTool tool;
    AnnotationKind kind;
    RGBA color;
};

TEST_F(CanvasTest, EachDrawingToolDrawsItsMarkAsOneStep) {
    open();
    model->setColor(RGBA::blue);
    // Blue is chosen once for the whole loop, yet a highlight comes out yellow and a redaction
    // black.
    const DrawCase cases[] = {
        {EditorTool::arrow, AnnotationKind::arrow, RGBA::blue},
        {EditorTool::line, AnnotationKind::line, RGBA::blue},
        {EditorTool::rectangle, AnnotationKind::rectangle, RGBA::blue},
        {EditorTool::ellipse, AnnotationKind::ellipse, RGBA::blue},
        {EditorTool::highlight, AnnotationKind::highlight, RGBA::yellow},
        {EditorTool::redact, AnnotationKind::redact, RGBA::black},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(rawValue(c.tool).toStdString());
        // Each drag starts at the same point as the last. With the previous mark still selected,
        // the press could take hold of that mark instead of drawing a new one.
        model->select(std::nullopt);
        model->setTool(c.tool);
        const int steps = model->undoCount();
        dragFrom(QPointF(40, 50), QPointF(140, 120));
        ASSERT_FALSE(annotations().isEmpty());
        const Annotation& drawn = annotations().last();
        EXPECT_EQ(drawn.kind, c.kind);
        EXPECT_EQ(drawn.start, QPointF(40, 50));
        EXPECT_EQ(drawn.end, QPointF(140, 120));
        EXPECT_EQ(drawn.color, c.color);
        EXPECT_EQ(model->selectedID(), drawn.id);
        EXPECT_EQ(model->undoCount(), steps + 1);
        EXPECT_EQ(model->tool(), c.tool) << "the tool stays after a gesture";
    }
    canvas->undo();
    // Six marks were drawn, so undoing a single step leaves five.
    EXPECT_EQ(annotations().size(), 5);
}

TEST_F(CanvasTest, ShiftLocksLinesToFortyFiveDegreesAndDrawsSquares) {
    open();
    model->setTool(EditorTool::line);
    dragFrom(QPointF(50, 50), QPointF(150, 60), Qt::ShiftModifier);
    EXPECT_NEAR(annotations().last().end.y(), 50, 1e-9);
    // The line keeps its dragged length, about 100.5, and is turned flat, so its end lies past the
    // pointer's x of 150.
    EXPECT_NEAR(annotations().last().end.x(), 50 + std::hypot(100, 10), 1e-9);

    model->select(std::nullopt);
    model->setTool(EditorTool::rectangle);
    dragFrom(QPointF(200, 50), QPointF(260, 90), Qt::ShiftModifier);
    // The drag is 60 by 40; the longer side wins, so the bottom edge goes to 50 + 60 = 110.
    EXPECT_EQ(annotations().last().end, QPointF(260, 110));
}

TEST_F(CanvasTest, HandlesWinOverBodiesAndCornerHandlesIgnoreShift) {
    open();
    const QUuid under = add(AnnotationKind::rectangle, QPointF(50, 50), QPointF(150, 150));
    // Filled and on top, it covers (150, 150), which is also the bottom-right handle of the mark
    // below.
    const QUuid over = add(AnnotationKind::rectangle, QPointF(140, 140), QPointF(220, 220), true);
    model->setTool(EditorTool::select);
    model->select(under);
    dragFrom(QPointF(150, 150), QPointF(180, 170), Qt::ShiftModifier);
    // The corner goes to (180, 170), giving 130 by 120; with Shift obeyed both sides would be
    // equal.
    EXPECT_EQ(find(under)->rect(), QRectF(50, 50, 130, 120));
    EXPECT_EQ(find(over)->rect(), QRectF(140, 140, 80, 80)) << "the mark on top did not move";
    // Two steps for the added marks and one for the resize.
    EXPECT_EQ(model->undoCount(), 3);

    // Shift on an arrow's end turns it around its other end.
    const QUuid arrow = add(AnnotationKind::arrow, QPointF(300, 100), QPointF(350, 100));
    model->select(arrow);
    dragFrom(QPointF(350, 100), QPointF(310, 148), Qt::ShiftModifier);
    // The drag ends 10 across and 48 down from the fixed end, about 78 degrees, so it snaps to
    // straight down with its length of about 49 kept.
    EXPECT_NEAR(find(arrow)->end.x(), 300, 1e-9);
    EXPECT_NEAR(find(arrow)->end.y(), 100 + std::hypot(10, 48), 1e-9);
}

TEST_F(CanvasTest, AClickInAHollowRectanglePicksWhatLiesInside) {
    open();
    const QUuid arrow = add(AnnotationKind::arrow, QPointF(100, 100), QPointF(140, 100));
    const QUuid frame = add(AnnotationKind::rectangle, QPointF(20, 20), QPointF(250, 250));
    model->setTool(EditorTool::select);
    // The rectangle lies above the arrow and surrounds this point, but it is hollow and its
    // outline is far away, so the click goes through to the arrow.
    click(QPointF(120, 100));
    EXPECT_EQ(model->selectedID(), arrow);
    // Two points inside the left edge at x = 20, which is on the outline.
    click(QPointF(22, 120));
    EXPECT_EQ(model->selectedID(), frame);
    // The rectangle was added last, so last() is the frame.
    model->perform([&](EditDocument& d) { d.annotations.last().filled = true; });
    click(QPointF(120, 100));
    EXPECT_EQ(model->selectedID(), frame) << "a filled one is picked anywhere inside";
    click(QPointF(350, 280));
    EXPECT_FALSE(model->selectedID());
}

TEST_F(CanvasTest, AClickWithADrawingToolSelectsInsteadOfLeavingADot) {
    open();
    const QUuid arrow = add(AnnotationKind::arrow, QPointF(100, 100), QPointF(200, 100));
    model->setTool(EditorTool::rectangle);
    // One point below the arrow's axis, still within reach. Without movement the rectangle tool
    // must not create a mark, so the click counts as a pick.
    click(QPointF(150, 101));
    EXPECT_EQ(annotations().size(), 1);
    EXPECT_EQ(model->selectedID(), arrow);
    // The one step is the arrow's own; selecting records nothing.
    EXPECT_EQ(model->undoCount(), 1);
    click(QPointF(300, 250));
    EXPECT_EQ(annotations().size(), 1);
    EXPECT_FALSE(model->selectedID());
}

TEST_F(CanvasTest, DraggingTheSelectedMarkWithADrawingToolMovesIt) {
    open();
    const QUuid box = add(AnnotationKind::ellipse, QPointF(100, 100), QPointF(160, 140));
    model->setTool(EditorTool::ellipse);
    model->select(box);
    // The press is on the leftmost point of the ellipse's outline, halfway down its box. The mark
    // shifts by the drag of (30, 30) and no second ellipse is drawn.
    dragFrom(QPointF(100, 120), QPointF(130, 150));
    EXPECT_EQ(find(box)->rect(), QRectF(130, 130, 60, 40));
    EXPECT_EQ(annotations().size(), 1);
    EXPECT_EQ(model->undoCount(), 2);
}

TEST_F(CanvasTest, CountersNumberOnAndPickUpExistingBadges) {
    open();
    model->setTool(EditorTool::counter);
    click(QPointF(50, 50));
    click(QPointF(120, 50));
    ASSERT_EQ(annotations().size(), 2);
    EXPECT_EQ(annotations()[0].number, 1);
    EXPECT_EQ(annotations()[1].number, 2);
    EXPECT_EQ(model->undoCount(), 2);

    // A press on a badge drags it; placing and dragging is one step.
    dragFrom(QPointF(52, 50), QPointF(72, 80));
    EXPECT_EQ(annotations().size(), 2);
    // The badge was gripped 2 points right of its centre and moves by the drag's (20, 30), so it
    // does not jump to the pointer.
    EXPECT_EQ(annotations()[0].start, QPointF(70, 80));
    model->select(annotations()[0].id);
    // Removes badge 1 and leaves badge 2. Counting the marks would give 2 next and filling the gap
    // would give 1; the next badge has to be 3.
    canvas->perform(MenuAction::deleteSelection);
    click(QPointF(200, 200));
    EXPECT_EQ(annotations().last().number, 3) << "numbers are not refilled";
}

TEST_F(CanvasTest, TheTextToolTypesInPlaceAndAnEmptyTextLeavesNothing) {
    open();
    model->setTool(EditorTool::text);
    click(QPointF(100, 80));
    ASSERT_EQ(annotations().size(), 1);
    // A copy, since the annotation itself is gone after the first Escape and its id is compared
    // further down.
    const Annotation text = annotations()[0];
    // Measured with the renderer rather than written as a number, so the check holds whatever font
    // the machine has.
    const double line = AnnotationRenderer::textSize(text, QStringLiteral("Ag")).height();
    EXPECT_EQ(text.start, QPointF(98, 80 - line / 2)) << "the first line centred on the click";
    ASSERT_TRUE(canvas->textView());
    EXPECT_EQ(canvas->editingID(), text.id);

    QTest::keyClick(canvas->textView(), Qt::Key_Escape);
    EXPECT_FALSE(canvas->editingID());
    EXPECT_TRUE(annotations().isEmpty());
    EXPECT_EQ(model->undoCount(), 0) << "an empty text leaves no step";

    click(QPointF(100, 80));
    QTest::keyClicks(canvas->textView(), QStringLiteral("Ola"));
    // Each key goes straight into the document, although the undo step is recorded only when the
    // typing ends.
    EXPECT_EQ(annotations()[0].text, QStringLiteral("Ola"));
    EXPECT_EQ(model->undoCount(), 0) << "typing is one step, recorded when it ends";
    // A click away while typing ends that typing and starts a text box there.
    click(QPointF(300, 250));
    ASSERT_TRUE(canvas->editingID());
    EXPECT_NE(*canvas->editingID(), text.id);
    // The finished text plus the new, still empty one; only the first has become a step.
    EXPECT_EQ(annotations().size(), 2);
    EXPECT_EQ(model->undoCount(), 1);
    QTest::keyClick(canvas->textView(), Qt::Key_Escape);
    // The empty second text goes away on Escape and the finished one stays.
    EXPECT_EQ(annotations().size(), 1);
    EXPECT_EQ(model->undoCount(), 1);
    canvas->undo();
    // One undo removes the typed text together with its box, because creating and typing were a
    // single step.
    EXPECT_TRUE(annotations().isEmpty());
}

// The caret as painted, in canvas pixels.
double caretOnCanvas(const EditorCanvas& canvas) {
    const AnnotationTextView* view = canvas.textView();
    // The caret's rectangle is in the viewport's coordinates. Going through global coordinates
    // gives the canvas position wherever the field is placed. The text view must exist, so callers
    // assert it first.
    return canvas.mapFromGlobal(view->viewport()->mapToGlobal(view->caretRect().topLeft())).x();
}

TEST_F(CanvasTest, TheCaretSitsBetweenTheDrawnCharactersAtAnyZoom) {
    openZoomed(2400, 1600, QSize(1200, 800));
    // The sentence has 83 characters and is cut to 80, so the end and the middle lie at known
    // columns.
    const QString typed =
        QStringLiteral("Capturas de tela com anotacoes, setas e textos que andam juntos na tela. 0123456789")
            .left(80);
    const double zooms[] = {0.64, 0.69, 1.37};
    for (std::size_t i = 0; i < std::size(zooms); ++i) {
        const double zoom = zooms[i];
        canvas->setMagnification(zoom);
        // If the canvas adjusted the zoom, the expected positions below would be computed for the
        // wrong scale.
        ASSERT_DOUBLE_EQ(canvas->magnification(), zoom);
        model->setTool(EditorTool::text);
        // Each text on a line of its own, inside the visible part of the view.
        click(QPointF(100, 100 + 150 * static_cast<double>(i)));
        ASSERT_TRUE(canvas->textView());
        QTest::keyClicks(canvas->textView(), typed);
        const Annotation text = *find(*canvas->editingID());
        ASSERT_EQ(text.text, typed);
        // Where the drawing puts the glyphs that follow the first `n` characters: the width the
        // drawing's text block gives those characters, after the text's corner.
        const auto drawnAfter = [&](int n) {
            // Measures the prefix with the renderer's own font size and weight. The sum of corner,
            // padding, width and layout offset is in image points and is scaled once at the end,
            // so no rounding builds up along the line.
            const TextBlock prefix(typed.left(n), AnnotationRenderer::fontSize(text.size), QFont::DemiBold);
            return (text.start.x() + AnnotationRenderer::textPadding(text).width() + prefix.size().width() +
                    canvas->layout().offset().x()) *
                   zoom;
        };
        // Within a pixel, where a whole-pixel font drifted by a character (6 px at 64 %).
        EXPECT_NEAR(caretOnCanvas(*canvas), drawnAfter(80), 1) << "at the end, at " << zoom * 100 << " %";
        // Home and 40 steps right put the caret after character 40. An error in the character
        // widths grows along the line, so the middle is checked as well as the end.
        QTest::keyClick(canvas->textView(), Qt::Key_Home);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(canvas->textView(), Qt::Key_Right);
        EXPECT_NEAR(caretOnCanvas(*canvas), drawnAfter(40), 1) << "after 40, at " << zoom * 100 << " %";
        // Ends this text before the zoom changes, so the next round's click starts a new one.
        canvas->endTextEditing();
    }
}

TEST_F(CanvasTest, AClickWithTheTextToolInATextPutsTheCaretWhereTheClickIs) {
    open();
    model->setTool(EditorTool::text);
    const QString written = QStringLiteral("Valor cobrado\nem dobro");
    const struct {
        qsizetype line;
        qsizetype column;
        QString typed;
    } clicks[] = {
        {0, 8, QStringLiteral("Valor co@brado\nem dobro")},
        {1, 3, QStringLiteral("Valor cobrado\nem @dobro")},
        {0, 0, QStringLiteral("@Valor cobrado\nem dobro")},
        {1, 8, QStringLiteral("Valor cobrado\nem dobro@")},
    };
    for (std::size_t i = 0; i < std::size(clicks); ++i) {
        Annotation text;
        text.kind = AnnotationKind::text;
        text.start = QPointF(60, 40 + 90 * static_cast<double>(i));
        text.text = written;
        model->perform([&](EditDocument& d) { d.annotations.append(text); });
        // The caret's rectangle is relative to the text inside its padding, so the click below
        // adds the text's corner and the padding to reach an image point.
        const QRectF caret = AnnotationRenderer::textCaret(text, clicks[i].line, clicks[i].column);
        const QSizeF padding = AnnotationRenderer::textPadding(text);
        click(text.start + QPointF(padding.width(), padding.height()) + caret.center());
        ASSERT_EQ(canvas->editingID(), text.id) << i;
        // The sign shows in the text itself where the click put the caret.
        QTest::keyClicks(canvas->textView(), QStringLiteral("@"));
        QTest::keyClick(canvas->textView(), Qt::Key_Escape);
        EXPECT_EQ(find(text.id)->text, clicks[i].typed) << i;
    }
}

TEST_F(CanvasTest, ADoubleClickTypesInATextWhateverTheTool) {
    open();
    Annotation text;
    text.kind = AnnotationKind::text;
    text.start = QPointF(100, 100);
    text.text = QStringLiteral("Nota");
    model->perform([&](EditDocument& d) { d.annotations.append(text); });
    model->setTool(EditorTool::arrow);
    const QPointF inside = AnnotationRenderer::bounds(text).center();
    // The first click of the pair merely selects the text with this tool; the second one opens it
    // for typing.
    doubleClick(inside);
    EXPECT_EQ(canvas->editingID(), text.id);
    EXPECT_EQ(model->selectedID(), text.id);
    QTest::keyClicks(canvas->textView(), QStringLiteral("!"));
    // The click was in the middle of the word, but typing goes on at its end.
    EXPECT_EQ(find(text.id)->text, QStringLiteral("Nota!"));

    // Undo ends the typing first.
    canvas->perform(MenuAction::undo);
    EXPECT_FALSE(canvas->editingID());
    // The typing is closed as a step and that step is undone at once. The text stays, because
    // adding it was an earlier step.
    EXPECT_EQ(find(text.id)->text, QStringLiteral("Nota"));

    // A single click with the arrow tool does not start typing.
    click(inside);
    EXPECT_FALSE(canvas->editingID());
}

TEST_F(CanvasTest, CropGestures) {
    open(400, 300);
    model->setTool(EditorTool::crop);
    dragFrom(QPointF(20, 20), QPointF(120, 80));
    EXPECT_EQ(model->pendingCrop(), QRectF(20, 20, 100, 60));

    // Inside: moves, and stops at the edge with its size.
    dragFrom(QPointF(60, 50), QPointF(560, 40));
    // The drag is (500, -10). The crop's left edge would be at 520 but stops at 400 - 100 = 300,
    // while the top moves freely from 20 to 10.
    EXPECT_EQ(model->pendingCrop(), QRectF(300, 10, 100, 60));

    // Near a corner (12 points): resizes.
    dragFrom(QPointF(308, 77), QPointF(250, 120));
    // The press is 8 and 7 points off the corner (300, 70), about 10.6 away. The corner goes to
    // the pointer itself, so the crop spans 250 to 400 and 10 to 120.
    EXPECT_EQ(model->pendingCrop(), QRectF(250, 10, 150, 110));

    // Outside: a new crop, kept in the image, Shift squares it before it is clamped.
    dragFrom(QPointF(100, 200), QPointF(-40, 230), Qt::ShiftModifier);
    // The drag of -140 by 30 is squared to 140 by 140, reaching (-40, 340), and then cut to the
    // image at x = 0 and y = 300. Clamping first would give another size.
    EXPECT_EQ(model->pendingCrop(), QRectF(0, 200, 100, 100));

    // A click without a drag leaves no crop.
    click(QPointF(200, 150));
    EXPECT_FALSE(model->pendingCrop());
    EXPECT_EQ(model->undoCount(), 0) << "drawing a crop changes no document";

    dragFrom(QPointF(10, 10), QPointF(210, 110));
    // Return writes the pending crop into the document and leaves the tool, so the canvas shrinks
    // to the cropped part.
    key(Qt::Key_Return);
    EXPECT_EQ(item->document().crop, QRectF(10, 10, 200, 100));
    EXPECT_EQ(model->tool(), EditorTool::arrow);
    EXPECT_EQ(canvas->size(), QSize(200, 100));

    // Escape clears a pending crop first, then leaves the tool.
    model->setTool(EditorTool::crop);
    // The crop tool shows the whole image again, so the next drag is measured from the image's
    // corner and not the crop's.
    EXPECT_EQ(canvas->size(), QSize(400, 300));
    dragFrom(QPointF(50, 50), QPointF(100, 100));
    key(Qt::Key_Escape);
    EXPECT_FALSE(model->pendingCrop());
    EXPECT_EQ(model->tool(), EditorTool::crop);
    key(Qt::Key_Escape);
    EXPECT_EQ(model->tool(), EditorTool::arrow);
}

TEST_F(CanvasTest, TheCropLabelNamesThePixelsTheCropExportsAt) {
    open(2400, 1600, 2);
    AppSettings& settings = context().model<AppSettings>();
    model->setTool(EditorTool::crop);
    // The crop is in points, and this capture has 2 pixels to a point, so 1000 by 500 is 2000 by
    // 1000 pixels.
    model->setPendingCrop(QRectF(100, 100, 1000, 500));
    settings.set(setting::outputScale, OutputScale::retina);
    EXPECT_EQ(canvas->cropSizeLabel(), QStringLiteral("2000 × 1000"));
    settings.set(setting::outputScale, OutputScale::points);
    EXPECT_EQ(canvas->cropSizeLabel(), QStringLiteral("1000 × 500"));
    model->setOutputScale(OutputScale::retina);
    EXPECT_EQ(canvas->cropSizeLabel(), QStringLiteral("2000 × 1000")) << "the document's own scale first";
    // Doubled, these are 20.5 and 15.5. The width tells the rounding apart: rounding halves to
    // even would give 20.
    model->setPendingCrop(QRectF(0, 0, 10.25, 7.75));
    EXPECT_EQ(canvas->cropSizeLabel(), QStringLiteral("21 × 16")) << "halves away from zero";
    model->setPendingCrop(std::nullopt);
    // The image is 1200 by 800 points, written here at the document's scale of 2.
    EXPECT_EQ(canvas->cropSizeLabel(), QStringLiteral("2400 × 1600")) << "no crop: the whole image";
}

TEST_F(CanvasTest, ToolLettersAndColourDigits) {
    open();
    const std::pair<Qt::Key, EditorTool> letters[] = {
        {Qt::Key_V, EditorTool::select},    {Qt::Key_A, EditorTool::arrow},
        {Qt::Key_L, EditorTool::line},      {Qt::Key_R, EditorTool::rectangle},
        {Qt::Key_O, EditorTool::ellipse},   {Qt::Key_T, EditorTool::text},
        {Qt::Key_H, EditorTool::highlight}, {Qt::Key_B, EditorTool::redact},
        {Qt::Key_N, EditorTool::counter},   {Qt::Key_C, EditorTool::crop},
    };
    for (const auto& [k, tool] : letters) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        // Starts from another tool than the one expected, so a key that did nothing would fail the
        // check.
        model->setTool(k == Qt::Key_A ? EditorTool::select : EditorTool::arrow);
        key(k);
        EXPECT_EQ(model->tool(), tool);
    }
    model->setTool(EditorTool::arrow);
    key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(model->tool(), EditorTool::rectangle) << "Shift may be held";
    key(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(model->tool(), EditorTool::rectangle) << "not with Control";

    for (int n = 1; n <= 8; ++n) {
        model->setTool(EditorTool::arrow);
        // Qt's digit keys have consecutive codes, so digit n is Key_0 + n; the palette counts from
        // zero, hence n - 1.
        key(static_cast<Qt::Key>(Qt::Key_0 + n));
        EXPECT_EQ(model->color(), RGBA::palette()[n - 1]) << n;
    }

    // In place there is no crop tool.
    canvas->setAllowsCrop(false);
    // The tool is set to arrow, so an ignored C leaves it there and an obeyed one would show.
    model->setTool(EditorTool::arrow);
    key(Qt::Key_C);
    EXPECT_EQ(model->tool(), EditorTool::arrow);
}

TEST_F(CanvasTest, ArrowKeysNudgeTheSelectionOneStepEach) {
    open();
    const QUuid box = add(AnnotationKind::rectangle, QPointF(100, 100), QPointF(150, 150));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QPointF move;
    } cases[] = {
        {Qt::Key_Left, {}, {-1, 0}},
        {Qt::Key_Right, {}, {1, 0}},
        {Qt::Key_Up, {}, {0, -1}},
        {Qt::Key_Down, {}, {0, 1}},
        {Qt::Key_Left, Qt::ShiftModifier, {-10, 0}},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 10}},
    };
    // Without a selection the arrow key must leave the mark alone.
    key(Qt::Key_Left);
    EXPECT_EQ(find(box)->start, QPointF(100, 100)) << "nothing selected";
    model->select(box);
    for (const auto& c : cases) {
        const QPointF before = find(box)->start;
        const int steps = model->undoCount();
        key(c.key, c.mods);
        EXPECT_EQ(find(box)->start, before + c.move);
        // Both ends have to move together; shifting only the start would resize the box.
        EXPECT_EQ(find(box)->end - find(box)->start, QPointF(50, 50));
        // Repeated nudges are not merged, so each press can be undone by itself.
        EXPECT_EQ(model->undoCount(), steps + 1);
    }
    key(Qt::Key_Backspace);
    EXPECT_TRUE(annotations().isEmpty());
    EXPECT_FALSE(model->selectedID());
}

TEST_F(CanvasTest, TheMainMenuReachesTheFocusedCanvas) {
    open();
    // Qt reports a focus widget only in the active window, and the menu is given no target, so the
    // canvas must be both active and focused.
    QApplication::setActiveWindow(canvas);
    canvas->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), canvas);
    dragFrom(QPointF(10, 10), QPointF(100, 100));
    MainMenu& menu = context().mainMenu();
    EXPECT_TRUE(menu.canSend(MenuAction::undo));
    EXPECT_TRUE(menu.send(MenuAction::undo));
    EXPECT_TRUE(annotations().isEmpty());
    EXPECT_TRUE(menu.send(MenuAction::redo));
    EXPECT_EQ(annotations().size(), 1);
}

TEST_F(CanvasTest, MenuActionsReachTheCanvas) {
    open();
    EXPECT_FALSE(canvas->canPerform(MenuAction::undo));
    model->setTool(EditorTool::arrow);
    dragFrom(QPointF(10, 10), QPointF(100, 100));
    EXPECT_TRUE(canvas->canPerform(MenuAction::undo));
    // A freshly drawn mark stays selected, so it can be deleted without a click on it.
    EXPECT_TRUE(canvas->canPerform(MenuAction::deleteSelection));
    EXPECT_FALSE(canvas->canPerform(MenuAction::copy)) << "the window's, not the canvas's";
    canvas->perform(MenuAction::undo);
    EXPECT_TRUE(annotations().isEmpty());
    canvas->perform(MenuAction::redo);
    EXPECT_EQ(annotations().size(), 1);
    // The mark is selected explicitly here, so the check after select-all does not depend on what
    // redo does to the selection.
    model->select(annotations()[0].id);
    canvas->perform(MenuAction::selectAll);
    EXPECT_EQ(model->tool(), EditorTool::select);
    EXPECT_EQ(model->selectedID(), annotations()[0].id) << "select-all keeps the one selection";
}

using ZoomedCanvasTest = CanvasTest;

// A text being typed, zoomed out: the keyboard left the field for a toolbar button (where the
// text tool was chosen again), then a click on an empty spot and a sentence full of tool letters
// and a colour digit. The letters are the new text's; no other annotation changes.
TEST_F(ZoomedCanvasTest, LettersTypedAfterAClickWithTheTextToolNeverChangeOtherAnnotations) {
    openZoomed(2400, 1600, QSize(1200, 800));
    canvas->setMagnification(0.64);
    // Needed for QApplication::focusWidget() below, which is null while no window is active.
    QApplication::setActiveWindow(host.get());
    Annotation note;
    note.kind = AnnotationKind::text;
    note.start = QPointF(300, 300);
    note.text = QStringLiteral("Nota");
    note.color = RGBA::red;
    model->perform([&](EditDocument& d) { d.annotations.append(note); });
    model->setTool(EditorTool::text);
    click(AnnotationRenderer::bounds(note).center());
    // A click in an existing text opens that text instead of adding another; this is the typing
    // that the button then interrupts.
    ASSERT_EQ(canvas->editingID(), note.id);
    QPushButton toolbarButton(host.get());
    toolbarButton.show();
    toolbarButton.setFocus();
    model->setTool(EditorTool::text);

    click(QPointF(900, 900));
    ASSERT_TRUE(canvas->editingID()) << "the click starts a text box";
    const QUuid typedID = *canvas->editingID();
    EXPECT_NE(typedID, note.id);
    // Starts with V and also holds other tool letters and the digit 8. Taken as shortcuts, they
    // would change the tool or the colour.
    const QString sentence = QStringLiteral("voltar as 8 horas");
    ASSERT_TRUE(QApplication::focusWidget());
    // Sent to whichever widget has the keyboard, not to the text view by name, so a click that
    // failed to move the focus would be noticed.
    QTest::keyClicks(QApplication::focusWidget(), sentence);
    // The field loses the keyboard to the canvas itself; what is typed there is still text.
    canvas->setFocus();
    // B and 2 are shortcuts too, and here the canvas receives them directly; with a text open it
    // has to pass them on to that text.
    QTest::keyClicks(canvas, QStringLiteral(" b2"));
    EXPECT_EQ(find(typedID)->text, sentence + QStringLiteral(" b2"));
    EXPECT_EQ(model->tool(), EditorTool::text);
    EXPECT_EQ(model->color(), RGBA::red);
    EXPECT_EQ(find(typedID)->color, RGBA::red);
    const auto kept = find(note.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, note) << "the text typed before is untouched";
    canvas->endTextEditing();
    // The old note and the new text, with no stray mark from the keys.
    EXPECT_EQ(annotations().size(), 2);
}

// Text typed past the image's right edge at 64 %: the field reaches past the canvas and shows
// the characters the canvas clips away, in the text's colour, where the drawing puts them.
TEST_F(ZoomedCanvasTest, TextTypedPastTheImageEdgeStaysInSight) {
    openZoomed(1000, 600, QSize(1200, 800));
    canvas->setMagnification(0.64);
    model->setColor(RGBA::red);
    model->setTool(EditorTool::text);
    // From x = 820 about 180 image points are left, some 115 pixels at this zoom, far less than
    // the sentence needs.
    click(QPointF(820, 300));
    ASSERT_TRUE(canvas->textView());
    QTest::keyClicks(canvas->textView(), QStringLiteral("Texto que passa bem longe da borda da imagem"));
    const Annotation text = *find(*canvas->editingID());
    const double m = canvas->magnification();
    const double imageRight = (canvas->layout().offset().x() + 1000) * m;
    const QRectF drawn = AnnotationRenderer::bounds(text).translated(canvas->layout().offset());
    const double textRight = drawn.right() * m;
    // Guards the rest of the test: if the text were shorter, the checks below would pass without
    // showing anything.
    ASSERT_GT(textRight, imageRight + 100) << "the text runs well past the edge";

    const AnnotationTextView* view = canvas->textView();
    // The visible region is what remains after clipping by parents, so it shows whether the field
    // is cut at the canvas's edge.
    const QRect visible = view->visibleRegion().boundingRect();
    const double visibleRight =
        canvas->mapFromGlobal(view->mapToGlobal(QPoint(visible.right() + 1, visible.top()))).x();
    EXPECT_GE(visibleRight, textRight - 8) << "the field is cut off at the image's edge";

    // The host is grabbed because the area past the image's edge lies outside the canvas.
    const QImage shown = host->grab().toImage();
    // Starts 3 pixels past the edge, so pixels on the border itself are not counted.
    const QPoint from = canvas->mapTo(host.get(), QPointF(imageRight + 3, drawn.top() * m).toPoint());
    const QPoint to = canvas->mapTo(host.get(), QPointF(textRight, drawn.bottom() * m).toPoint());
    int red = 0;
    for (int y = from.y(); y <= to.y(); ++y) {
        for (int x = from.x(); x <= to.x(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // Adds one for each pixel that is clearly red; the loose limits let in the softened
            // edges of the letters.
            red += c.red() > 180 && c.green() < 110 && c.blue() < 110;
        }
    }
    EXPECT_GT(red, 100) << "no red characters past the image's edge";
}

TEST_F(ZoomedCanvasTest, FittingLeavesRoomAndNeverEnlarges) {
    struct Case {
        int width;
        int height;
        QSize view;
        double expected;
    };
    // Fitting leaves 48 pixels in each direction. For 2000 by 1000 in 600 by 400 the choices are
    // 552 / 2000 and 352 / 1000, and the smaller, 0.276, wins. The small image would fit at 5.52
    // but stays at 1, and 52 / 4000 = 0.013 is raised to 0.05.
    const Case cases[] = {
        {2000, 1000, QSize(600, 400), 552.0 / 2000},
        {1000, 1000, QSize(600, 400), 352.0 / 1000},
        {100, 80, QSize(600, 400), 1},
        {4000, 4000, QSize(100, 100), 0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        openZoomed(c.width, c.height, c.view);
        EXPECT_TRUE(canvas->didInitialFit());
        EXPECT_NEAR(canvas->magnification(), c.expected, 1e-9);
        // The widget's size is rounded up, so a partial last pixel of the image is not cut off.
        EXPECT_EQ(canvas->size(), QSize(static_cast<int>(std::ceil(c.width * c.expected)),
                                        static_cast<int>(std::ceil(c.height * c.expected))));
    }
}

TEST_F(ZoomedCanvasTest, ZoomedGesturesWorkInImagePointsWithScreenSizedTolerances) {
    openZoomed(2000, 1000, QSize(600, 400));
    const double m = canvas->magnification();
    model->setTool(EditorTool::rectangle);
    dragFrom(QPointF(100, 100), QPointF(600, 400));
    const Annotation box = annotations().last();
    // Events land on whole pixels. At a zoom of 0.276 one pixel is about 3.6 image points, so the
    // result cannot be exact.
    EXPECT_NEAR(box.start.x(), 100, 1 / m);
    EXPECT_NEAR(box.end.y(), 400, 1 / m);
    // A handle is 8 screen points away at most: 8 / m image points.
    model->setTool(EditorTool::select);
    // Six screen pixels are about 22 image points here. A tolerance of 8 taken in image points
    // would miss the handle, while 8 / m is about 29.
    dragFrom(box.end + QPointF(6 / m, 0), QPointF(900, 500));
    EXPECT_NEAR(find(box.id)->rect().right(), 900, 1 / m);

    canvas->setMagnification(100);
    // A request beyond the limit is held at the maximum instead of being refused.
    EXPECT_EQ(canvas->magnification(), EditorCanvas::kMaxMagnification);
}

// The canvas lies in the middle of its window, not at its corner: shadows must still land under
// their marks.
TEST_F(ZoomedCanvasTest, ShadowsLieUnderTheirMarksWhereverTheCanvasIs) {
    openZoomed(200, 160, QSize(600, 400));
    ASSERT_EQ(canvas->magnification(), 1);
    // Makes sure the canvas is well away from the host's corner; at the corner a shadow shifted by
    // the canvas's position would look right.
    ASSERT_GT(canvas->pos().x(), 100);
    const QUuid box = add(AnnotationKind::rectangle, QPointF(40, 40), QPointF(160, 100), true);
    Q_UNUSED(box);
    const QImage shot = host->grab().toImage();
    const auto grey = [&](QPointF image) { return qGray(shot.pixel(canvas->mapTo(host.get(), at(image)))); };
    // Taken 40 points below the rectangle, beyond the reach of its shadow.
    const int background = grey(QPointF(100, 140));
    // Two points below the edge at y = 100 must be darker, while 30 points below it the capture is
    // untouched.
    EXPECT_LT(grey(QPointF(100, 102)), background - 8) << "the shadow just under the bottom edge";
    EXPECT_EQ(grey(QPointF(100, 130)), background);
}

TEST_F(ZoomedCanvasTest, TheRedactedLayerIsRemadeOnlyWhenARedactionChanges) {
    openZoomed(400, 300, QSize(600, 400));
    ASSERT_EQ(canvas->magnification(), 1);
    const QUuid blur = add(AnnotationKind::redact, QPointF(50, 50), QPointF(250, 200));
    model->perform([&](EditDocument& d) { d.annotations.first().redactStyle = RedactStyle::blur; });
    const auto grey = [&](const QImage& shot, QPointF image) {
        return qGray(shot.pixel(canvas->mapTo(host.get(), at(image))));
    };
    // Grabbing the host makes the canvas paint, and painting is what makes the layer.
    QImage shot = host->grab().toImage();
    const int outside = grey(shot, QPointF(300, 250));
    // The redaction's veil shows over the flat capture.
    EXPECT_LT(grey(shot, QPointF(150, 120)), outside - 8);
    // The exact count depends on how often the canvas has painted so far, so later checks compare
    // with this value.
    const int made = canvas->redactedLayer().made();
    EXPECT_GE(made, 1);

    // An arrow drawn across it repaints at every move, yet never makes the layer again.
    model->setTool(EditorTool::arrow);
    press(QPointF(20, 260));
    // Grabs at each move, so the canvas really repaints with the unfinished arrow; a layer remade
    // on every repaint would raise the count.
    for (int x = 40; x <= 380; x += 40) {
        moveTo(QPointF(x, 100 + x / 4));
        shot = host->grab().toImage();
    }
    release(QPointF(380, 195));
    shot = host->grab().toImage();
    EXPECT_EQ(canvas->redactedLayer().made(), made);
    // (150, 70) is inside the redaction but far above the arrow, which passes there at a y of
    // about 236, so the darkness comes from the veil.
    EXPECT_LT(grey(shot, QPointF(150, 70)), outside - 8) << "the redaction still shows under the arrow";

    // Moving the redaction makes it again: the old place shows the capture.
    model->perform([&](EditDocument& d) {
        for (Annotation& a : d.annotations) {
            if (a.id == blur) {
                a.start += QPointF(100, 50);
                a.end += QPointF(100, 50);
            }
        }
    });
    shot = host->grab().toImage();
    // Exactly one more: the changed redaction is redone once for this paint.
    EXPECT_EQ(canvas->redactedLayer().made(), made + 1);
    // The redaction now spans 150 to 350 and 100 to 250. (70, 70) was covered only before the
    // move, and (330, 240) only after it.
    EXPECT_EQ(grey(shot, QPointF(70, 70)), outside);
    EXPECT_LT(grey(shot, QPointF(330, 240)), outside - 8);
}

} // namespace
} // namespace orbel::vistrel::test
