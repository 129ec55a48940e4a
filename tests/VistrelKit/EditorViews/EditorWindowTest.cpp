/*
 * Tests EditorWindowController on the simulated platform: the window's size and title, what it
 * reports and activates when closed, the keyboard shortcuts, and its use of the shared colour
 * panel. A test makes a CaptureItem, passes it to open(), sets callbacks on the returned
 * controller and then sends mouse and key events to the real widgets. Results are read back from
 * the item's document, the callbacks or the simulated services. Controllers are kept until
 * TearDown(), so one test can have several editors alive, including ones already closed.
 */
#include "OrbelCore/MainMenu.h"
#include "Platform/Pasteboard.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPasteboard.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/ColorPanelBridge.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/EditorToolbar.h"
#include "VistrelKit/EditorViews/EditorView.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/EditorViews/OtherColorButton.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "tests/support/SimTest.h"

#include <QColorDialog>
#include <QScrollArea>
#include <QTest>

namespace orbel::vistrel {
namespace {

// Tests that set onClose capture their own local variables by reference, so they close the window
// before those locals go out of scope.
class EditorWindowTest : public orbel::test::SimTest {
protected:
    // The controllers were built with references taken from context(), so they are destroyed while
    // the base fixture is still up.
    void TearDown() override {
        controllers.clear();
        SimTest::TearDown();
    }

    AppSettings& settings() { return context().model<AppSettings>(); }

    // Makes a plain light grey capture at scale 1, so image points and pixels coincide. Its green
    // value of 235 lets a test tell the background from the arrow's colour.
    std::shared_ptr<CaptureItem> capture(int width = 400, int height = 300,
                                         std::optional<QString> source = std::nullopt) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(235, 235, 235));
        return std::make_shared<CaptureItem>(image, 1, source);
    }

    // Opens an editor the way the screenshot tool does: shown, key, in the active application.
    EditorWindowController& open(std::shared_ptr<CaptureItem> item) {
        // The vector stores pointers, so references returned by earlier calls stay valid when a
        // later open() makes it grow.
        controllers.push_back(
            std::make_unique<EditorWindowController>(context(), std::move(item), settings()));
        EditorWindowController& controller = *controllers.back();
        sim.ownWindows->makeKeyAndOrderFront(controller.window());
        // The line before tells the simulated window service which window is key; this one tells
        // Qt. Both are set before any input is sent.
        QApplication::setActiveWindow(controller.window());
        // Runs the work queued by opening the window, so tests start with a settled editor.
        sim.scheduler->drain();
        return controller;
    }

    EditorCanvas& canvasOf(EditorWindowController& controller) { return *controller.model().canvas(); }

    // A drag with the mouse on the canvas, between two image points.
    void drawArrow(EditorWindowController& controller, QPointF from, QPointF to) {
        EditorCanvas& canvas = canvasOf(controller);
        controller.model().setTool(EditorTool::arrow);
        // Converts an image point to canvas widget coordinates: the offset is added first, in
        // image units, and the sum is then scaled. With an offset of (20, 20) and a magnification
        // of 0.5, the point (50, 50) lands at (35, 35).
        auto at = [&](QPointF p) {
            return ((p + canvas.layout().offset()) * canvas.magnification()).toPoint();
        };
        QTest::mousePress(&canvas, Qt::LeftButton, {}, at(from));
        QTest::mouseMove(&canvas, at((from + to) / 2));
        QTest::mouseMove(&canvas, at(to));
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(to));
    }

    // A key typed into the window's focused view, as the user types it.
    void type(EditorWindowController& controller, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Keys go to the focused widget, so a shortcut has to work from wherever the focus really
        // is. The window itself is the fallback when nothing has focus.
        QWidget* focus = controller.window()->focusWidget();
        QTest::keyClick(focus ? focus : controller.window(), key, modifiers);
    }

    std::vector<std::unique_ptr<EditorWindowController>> controllers;
};

TEST_F(EditorWindowTest, IsSizedToTheCaptureWithinTheScreen) {
    struct Case {
        QSizeF content;
        QSizeF window;
    };
    const QSizeF visible(1440, 875);
    // The three rows are a minimum, a cap and the range between. A small capture gets 900 × 560. A
    // large one is held to 85% of the screen: 1440 × 0.85 = 1224 and 875 × 0.85 = 743.75. A width
    // of 1000 gets 80 more, while its height of 300 still falls under the minimum.
    for (const Case& c :
         {Case{{400, 300}, {900, 560}}, Case{{2000, 1200}, {1224, 743.75}}, Case{{1000, 300}, {1080, 560}}})
        EXPECT_EQ(EditorWindowController::windowSize(c.content, visible), c.window) << c.content.width();

    EditorWindowController& controller = open(capture(1000, 300));
    // Read from the simulated window record, so this checks the frame the window was really given,
    // including its centring on the screen.
    const QRectF frame = sim.ownWindows->record(controller.window())->frame;
    EXPECT_EQ(frame.size(), QSizeF(1080, 560));
    EXPECT_EQ(frame.center(), QRectF(0, 0, 1440, 875).center());
}

TEST_F(EditorWindowTest, IsTitledAfterTheCapturesSource) {
    EXPECT_EQ(open(capture()).window()->windowTitle(), "Editar captura");
    EditorWindowController& named = open(capture(400, 300, QString("Safari")));
    EXPECT_EQ(named.subtitle(), "Safari");
    EXPECT_EQ(named.window()->windowTitle(), "Editar captura — Safari");
}

// Runs once with the arrow undone and once with it kept. The expected report equals `keep`.
TEST_F(EditorWindowTest, ReportsChangedOnlyWhenTheDocumentDiffersFromTheStart) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "arrow kept" : "arrow undone");
        auto item = capture();
        // Made in place before the window opened: part of the starting document.
        Annotation earlier;
        earlier.kind = AnnotationKind::line;
        // The starting document already has one annotation. After the undo it still has that one,
        // so a check for "not empty" instead of "differs from the start" would wrongly report a
        // change.
        item->updateDocument([&](EditDocument& d) { d.annotations.append(earlier); });

        EditorWindowController& controller = open(item);
        // Optional, so that a callback that never ran differs from one that reported false.
        std::optional<bool> reported;
        controller.onClose = [&](CaptureItem& closed, bool changed) {
            EXPECT_EQ(&closed, item.get());
            reported = changed;
        };
        drawArrow(controller, {50, 50}, {200, 120});
        // Proves that the drag really drew something; otherwise the undone case could pass without
        // any edit.
        ASSERT_EQ(item->document().annotations.size(), 2);
        if (!keep)
            canvasOf(controller).undo();
        controller.window()->close();
        EXPECT_EQ(reported, keep);
    }
}

// Text being typed must reach the document before it is compared with the start. In the opposite
// order the close would report no change, although "oi" had been entered.
TEST_F(EditorWindowTest, ClosingEndsTypingBeforeJudgingTheChange) {
    auto item = capture();
    EditorWindowController& controller = open(item);
    std::optional<bool> reported;
    controller.onClose = [&](CaptureItem&, bool changed) { reported = changed; };
    EditorCanvas& canvas = canvasOf(controller);
    controller.model().setTool(EditorTool::text);
    QTest::mouseClick(&canvas, Qt::LeftButton, {},
                      ((QPointF(60, 60) + canvas.layout().offset()) * canvas.magnification()).toPoint());
    // Stops here if the click did not begin an edit, since the typing below needs the canvas's
    // text view.
    ASSERT_TRUE(canvas.editingID().has_value());
    QTest::keyClicks(canvas.textView(), "oi");

    controller.window()->close();
    // The canvas is read after close(), so the test relies on closing not destroying it.
    EXPECT_FALSE(canvas.editingID().has_value());
    ASSERT_EQ(item->document().annotations.size(), 1);
    EXPECT_EQ(item->document().annotations[0].text, "oi");
    EXPECT_EQ(reported, true);
}

TEST_F(EditorWindowTest, ClosingBringsBackTheApplicationItCameFromUnlessSilent) {
    const platform::RunningApplication other{"org.example.Notes", 4242, "Notas"};
    sim.workspace->running.push_back(other);

    EditorWindowController& loud = open(capture());
    loud.returnTo = other;
    int closes = 0;
    loud.onClose = [&](CaptureItem&, bool) { ++closes; };
    loud.window()->close();
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(sim.workspace->activations.size(), 1u);
    EXPECT_EQ(sim.workspace->activations[0].pid, 4242);

    // The counters carry over from the first close. Still being 1 means that a silent close
    // neither called onClose nor activated the other application, even though returnTo was set.
    EditorWindowController& silent = open(capture());
    silent.returnTo = other;
    silent.onClose = [&](CaptureItem&, bool) { ++closes; };
    silent.closingSilently = true;
    silent.window()->close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(sim.workspace->activations.size(), 1u);

    // Opened while this application was in front: nothing to return to.
    EditorWindowController& own = open(capture());
    own.window()->close();
    EXPECT_EQ(sim.workspace->activations.size(), 1u);
}

TEST_F(EditorWindowTest, TheMainMenuReachesSaveCopyUndoAndZoom) {
    context().mainMenu().install({});
    auto item = capture(800, 500);
    EditorWindowController& controller = open(item);
    const QString saved = home() + "/saved.png";
    // The controller only hands over the capture; exporting and writing happen here. A failed
    // ASSERT leaves just this lambda, so the test goes on and then stops at the null image check.
    controller.onSave = [&](CaptureItem& capture) {
        const auto result = Exporter::exportItem(capture, settings().exportOptions(capture.document()));
        ASSERT_TRUE(result.has_value());
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(result->data);
    };
    controller.onCopy = [&](CaptureItem& capture) {
        const auto result = Exporter::exportItem(capture, settings().exportOptions(capture.document()));
        ASSERT_TRUE(result.has_value());
        platform::service<platform::Pasteboard>().write({platform::PasteboardItem::png(result->data)});
    };

    // Horizontal at y = 250 from x = 100 to 700, so the shaft passes through (400, 250), the pixel
    // sampled below.
    drawArrow(controller, {100, 250}, {700, 250});
    type(controller, Qt::Key_S, Qt::ControlModifier);
    QImage file(saved);
    ASSERT_FALSE(file.isNull()) << "Ctrl+S saved nothing";
    // The arrow's shaft crosses the middle of the capture in the drawing colour.
    const QColor shaft = file.pixelColor(400, 250);
    EXPECT_GT(shaft.red(), 200);
    // This is the check that tells the arrow from the background: grey 235 would also pass the
    // test for red, but not this one.
    EXPECT_LT(shaft.green(), 120);

    type(controller, Qt::Key_C, Qt::ControlModifier);
    ASSERT_FALSE(sim.pasteboard->items.isEmpty());
    const auto png = sim.pasteboard->items[0].data(platform::PasteboardType::png);
    ASSERT_TRUE(png.has_value());
    // PNG is lossless, so the copied pixel must equal the saved one exactly.
    EXPECT_EQ(QImage::fromData(*png).pixelColor(400, 250), shaft);

    // One undo is enough to remove the arrow, so saving and copying must not have added steps of
    // their own.
    type(controller, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(item->document().annotations.isEmpty());

    EditorCanvas& canvas = canvasOf(controller);
    const double fitted = canvas.magnification();
    type(controller, Qt::Key_Plus, Qt::ControlModifier);
    // One zoom step multiplies by 1.25, and zooming out has to undo it. The comparison allows for
    // the tiny rounding error of going there and back.
    EXPECT_DOUBLE_EQ(canvas.magnification(), fitted * 1.25);
    type(controller, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.magnification(), fitted);
    // Zooms away from the fitted size first; otherwise Ctrl+0 would pass without doing anything.
    type(controller, Qt::Key_Plus, Qt::ControlModifier);
    type(controller, Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(canvas.magnification(), fitted);
}

// All editors share one colour dialog, held by ColorPanelBridge. Clicking an editor's other-colour
// button directs the picks to that editor, and closing its window has to end that.
TEST_F(EditorWindowTest, AClosedEditorNoLongerTakesTheColourPanelsPicks) {
    EditorWindowController& first = open(capture());
    auto* other = first.view()->toolbar()->otherColorButton();
    QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
    QColorDialog* panel = context().model<ColorPanelBridge>().panel();
    ASSERT_NE(panel, nullptr);
    panel->setCurrentColor(QColor(10, 200, 30));
    const RGBA picked = first.model().color();
    EXPECT_EQ(settings().values().editorColor, picked);

    first.window()->close();
    // The dialog outlives the closed editor and still changes colour. Neither the old model nor
    // the saved editor colour may follow.
    panel->setCurrentColor(QColor(200, 10, 150));
    EXPECT_EQ(first.model().color(), picked);
    EXPECT_EQ(settings().values().editorColor, picked);

    EditorWindowController& second = open(capture());
    auto* secondOther = second.view()->toolbar()->otherColorButton();
    QTest::mouseClick(secondOther, Qt::LeftButton, {}, secondOther->rect().center());
    panel->setCurrentColor(QColor(20, 30, 240));
    // Compares the 8-bit values, because QColor's own equality also looks at the colour spec and
    // finer components.
    EXPECT_EQ(second.model().color().toColor().rgb(), QColor(20, 30, 240).rgb());
}

} // namespace
} // namespace orbel::vistrel
