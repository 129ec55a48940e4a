/*
 * Drives the editor that opens in place over a selected area when the after-selection setting asks
 * for the toolbar. Mouse and key events go to the overlay view, the canvas and the toolbar's
 * widgets; results are read from the outcomes the fixture collects, or from the editing state
 * while the session is still open. A selection alone delivers nothing: an outcome appears once the
 * user copies, saves, moves on to the full editor or cancels. Tests that reopen the overlay in a
 * loop clear the outcomes first, since the helpers accept exactly one.
 */
#include "OverlaySessionFixture.h"

#include "VistrelKit/Capture/InlineEditing.h"
#include "VistrelKit/Capture/OverlayHUD.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/InlineCopyButton.h"
#include "VistrelKit/EditorViews/InlineToolbar.h"

#include <QPlainTextEdit>
#include <QScrollArea>

namespace orbel::vistrel {
namespace {

// The after-selection setting asks for the inline toolbar; the frozen display has a distinct
// colour in every 100-point column, so a cut shows where it came from.
class InlineEditingTest : public OverlaySessionTest {
protected:
    // The base must run first: it creates the settings object and chooses the plain editor, which
    // the next line overrides.
    void SetUp() override {
        OverlaySessionTest::SetUp();
        settings->set(setting::afterSelection, AfterSelection::toolbar);
    }

    void openArea() {
        FrozenDisplay striped = display(QRectF(0, 0, 1440, 900));
        for (int x = 0; x < striped.image.width(); ++x) {
            // Integer division makes the steps: x 150 gives 1 * 15 = 15, x 349 gives 45, and the
            // last column, 1439, gives 210, still within a colour channel.
            const QColor column(x / 100 * 15, 80, 200);
            for (int y = 0; y < striped.image.height(); ++y)
                striped.image.setPixelColor(x, y, column);
        }
        open(CaptureMode::area, {}, false, {striped});
    }

    // Looked up at each call, because a new selection brings a new editor; don't keep the
    // reference across one.
    InlineEditing& editing() {
        InlineEditing* editing = view().editing();
        EXPECT_NE(editing, nullptr);
        return *editing;
    }
    // Keys go to whichever child of the window has the focus, so the tests also check that the
    // focus is where it should be.
    QWidget* focus() { return view().window()->focusWidget(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(focus(), key, modifiers); }

    // A rectangle drawn on the canvas, in its points.
    void drawRectangle(QPoint from, QPoint to) {
        // The tool comes before the press, since it decides what the drag creates. Points are the
        // canvas's own: (20, 20) over a selection at (150, 100) is (170, 120) in the view.
        editing().model().setTool(EditorTool::rectangle);
        EditorCanvas* canvas = editing().canvas();
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }

    std::shared_ptr<CaptureItem> prepared(InlineAction action) {
        // Null stands for no outcome, several, another kind or another action, so one ASSERT_NE in
        // the caller covers them together.
        const auto* result = only<outcome::Prepared>();
        if (!result || result->action != action)
            return nullptr;
        return result->item;
    }
};

TEST_F(InlineEditingTest, ADragOpensTheEditorExactlyOverTheSelectionWithTheToolbarBelowIt) {
    openArea();
    drag({150, 100}, {350, 200});
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(session->isEditing());
    EXPECT_EQ(editing().rect(), QRectF(150, 100, 200, 100));
    EXPECT_EQ(editing().canvas()->geometry(), QRect(150, 100, 200, 100));
    const QRect bar = editing().toolbar()->geometry();
    // The selection ends at y 200 and the bar keeps 10 points away from it.
    EXPECT_EQ(bar.top(), 210);
    // The right edges meet at 350 unless the bar is wider than 342 points; then the 8-point left
    // margin pushes it further right.
    EXPECT_EQ(bar.x() + bar.width(), std::max(350, 8 + bar.width()));
    EXPECT_EQ(focus(), editing().canvas());
    EXPECT_FALSE(view().hud().isVisibleTo(&view()));

    const CaptureItem& item = editing().model().item();
    EXPECT_EQ(item.image().size(), QSize(200, 100));
    EXPECT_EQ(item.image().pixelColor(0, 0), QColor(15, 80, 200)) << "cut from x 150";
    EXPECT_EQ(item.image().pixelColor(199, 0), QColor(45, 80, 200)) << "up to x 349";
    EXPECT_FALSE(item.sourceName());
    EXPECT_TRUE(item.document().annotations.isEmpty());
    EXPECT_FALSE(item.document().frame.enabled);
}

TEST_F(InlineEditingTest, ARectangleThenTheCopyButtonDeliversThePreparedCapture) {
    openArea();
    drag({150, 100}, {350, 200});
    drawRectangle({20, 20}, {120, 70});
    // Drawing must not deliver by itself, or the outcome read below could not be credited to the
    // button.
    ASSERT_TRUE(outcomes.empty());
    auto* copy = editing().toolbar()->findChild<InlineCopyButton*>();
    ASSERT_NE(copy, nullptr);
    QTest::mouseClick(copy, Qt::LeftButton);

    const auto item = prepared(InlineAction::copy);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->document().annotations.size(), 1);
    EXPECT_EQ(item->document().annotations.front().kind, AnnotationKind::rectangle);
    EXPECT_EQ(item->image().size(), QSize(200, 100));
    EXPECT_TRUE(session->overlays().empty());
}

TEST_F(InlineEditingTest, EditingKeysFinishCancelOrUndo) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<InlineAction> action; // none: cancelled
    } cases[] = {
        {Qt::Key_Return, {}, InlineAction::copy},
        {Qt::Key_Enter, {}, InlineAction::copy},
        {Qt::Key_C, Qt::ControlModifier, InlineAction::copy},
        {Qt::Key_S, Qt::ControlModifier, InlineAction::save},
        {Qt::Key_E, Qt::ControlModifier, InlineAction::editor},
        {Qt::Key_Escape, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Opening again replaces the session but not the fixture's outcomes, so the previous
        // case's result would make the count 2.
        outcomes.clear();
        openArea();
        drag({150, 100}, {350, 200});
        key(c.key, c.modifiers);
        ASSERT_EQ(outcomes.size(), 1u) << c.key;
        if (c.action)
            EXPECT_NE(prepared(*c.action), nullptr) << c.key;
        else
            EXPECT_NE(only<outcome::Cancelled>(), nullptr);
    }

    // The table ended with a cancelled capture; it is cleared so that the emptiness check at the
    // end speaks only for the undo, redo and Super keys.
    outcomes.clear();
    openArea();
    drag({150, 100}, {350, 200});
    drawRectangle({20, 20}, {120, 70});
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(editing().hasAnnotations()) << "Ctrl+Z undoes on the canvas";
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(editing().hasAnnotations()) << "Ctrl+Shift+Z redoes";
    key(Qt::Key_C, Qt::MetaModifier);
    key(Qt::Key_Z, Qt::MetaModifier);
    EXPECT_TRUE(editing().hasAnnotations()) << "Super is no in-app command";
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(InlineEditingTest, WhileATextIsTypedItsViewKeepsTheKeysAndCopyCommitsIt) {
    openArea();
    drag({150, 100}, {350, 200});
    editing().model().setTool(EditorTool::text);
    QTest::mouseClick(editing().canvas(), Qt::LeftButton, {}, QPoint(30, 30));
    // The click with the text tool moves the focus from the canvas to a text field; the cast gives
    // null if it did not.
    auto* text = qobject_cast<QPlainTextEdit*>(focus());
    ASSERT_NE(text, nullptr);
    QTest::keyClicks(text, "oi");
    key(Qt::Key_Return);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), "oi\n") << "Return types a new line";
    // Three characters: the two letters and the line break, which selectedText() reports as a
    // single paragraph separator.
    EXPECT_EQ(text->textCursor().selectedText().size(), 3) << "Ctrl+A selects the typed text";
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(outcomes.empty()) << "neither copies the capture while typing";

    // The text is still being typed here, so this one click has to turn it into an annotation and
    // deliver the capture.
    auto* copy = editing().toolbar()->findChild<InlineCopyButton*>();
    QTest::mouseClick(copy, Qt::LeftButton);
    const auto item = prepared(InlineAction::copy);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->document().annotations.size(), 1);
    EXPECT_EQ(item->document().annotations.front().kind, AnnotationKind::text);
}

TEST_F(InlineEditingTest, AClickOutsideAnUntouchedEditorDiscardsItAndStartsTheNextSelection) {
    openArea();
    drag({150, 100}, {350, 200});
    // A QPointer becomes null when its object is deleted, so the check below can accept a canvas
    // that is deleted as well as one that is only hidden.
    QPointer<EditorCanvas> first = editing().canvas();
    // One gesture does both jobs: it throws away the untouched editor and draws the next
    // selection, with no extra click between.
    drag({600, 400}, {900, 500});
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(!first || !first->isVisible()) << "the first editor is gone";
    EXPECT_EQ(editing().rect(), QRectF(600, 400, 300, 100));
    key(Qt::Key_Return);
    const auto item = prepared(InlineAction::copy);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->image().size(), QSize(300, 100));
    EXPECT_EQ(item->image().pixelColor(0, 0), QColor(90, 80, 200)) << "cut from x 600";
}

TEST_F(InlineEditingTest, AClickOutsideAnAnnotatedEditorIsIgnored) {
    openArea();
    drag({150, 100}, {350, 200});
    drawRectangle({20, 20}, {120, 70});
    // The same drag as in the untouched case; the rectangle drawn before it is what now protects
    // the editor.
    drag({600, 400}, {900, 500});
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(editing().rect(), QRectF(150, 100, 200, 100));
    EXPECT_TRUE(editing().hasAnnotations());
    // The ignored drag must not leave a half-made selection behind in the view either.
    EXPECT_FALSE(view().selectionRect());
}

TEST_F(InlineEditingTest, ModeKeysAndModeChangesDoNothingWhileEditing) {
    openArea();
    drag({150, 100}, {350, 200});
    for (Qt::Key key : {Qt::Key_J, Qt::Key_E, Qt::Key_T, Qt::Key_F, Qt::Key_Space}) {
        // Each key is sent by both routes, to the focused widget and straight to the view, because
        // outside editing the view takes these keys as mode switches or as a finish.
        QTest::keyClick(focus(), key);
        QTest::keyClick(&view(), key);
    }
    session->setMode(CaptureMode::window);
    EXPECT_EQ(session->mode(), CaptureMode::area);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(session->isEditing());
}

TEST_F(InlineEditingTest, TheRightButtonCancelsEvenWhileEditing) {
    for (bool onCanvas : {true, false}) {
        outcomes.clear();
        openArea();
        drag({150, 100}, {350, 200});
        // The annotation is there on purpose: it holds off a left drag outside the editor, but
        // must not hold off the right button.
        drawRectangle({20, 20}, {120, 70});
        QWidget* target = onCanvas ? static_cast<QWidget*>(editing().canvas()) : &view();
        // (50, 50) is in canvas points, inside the editor; (700, 700) is in view points, well
        // outside it.
        QTest::mouseClick(target, Qt::RightButton, {}, onCanvas ? QPoint(50, 50) : QPoint(700, 700));
        EXPECT_NE(only<outcome::Cancelled>(), nullptr) << onCanvas;
    }
}

} // namespace
} // namespace orbel::vistrel
