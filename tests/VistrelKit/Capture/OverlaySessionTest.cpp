/*
 * Plays whole captures through the overlay, from opening to the delivered outcome, with simulated
 * mouse and keys. A finished session empties its overlay list but its windows stay in the pool, so
 * tests fetch a window pointer beforehand when they need to look at it, or send to it, afterwards.
 * Later tests add an accessibility tree for picking elements and a second display for keyboard
 * ownership. One test needs no session and paints the overlay picture straight into an image.
 */
#include "OverlaySessionFixture.h"

#include "VistrelKit/Capture/InlineEditing.h"
#include "VistrelKit/Capture/OverlayHUD.h"
#include "VistrelKit/Capture/OverlayPainter.h"

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <QPainter>
#include <QTest>

namespace orbel::vistrel {
namespace {

TEST_F(OverlaySessionTest, AreaDragDeliversTheRegionAndClosesTheOverlays) {
    open(CaptureMode::area);
    // Taken before the drag, because the overlay list is empty afterwards; the pooled window
    // itself lives on and its record can still be read.
    OverlayWindow* window = session->overlays().front();
    EXPECT_TRUE(sim.ownWindows->record(window->window())->holdsKeyboard);
    drag({100, 100}, {300, 250});
    const auto* region = only<outcome::Region>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->rect, QRectF(100, 100, 200, 150));
    EXPECT_EQ(region->mode, CaptureMode::area);
    EXPECT_TRUE(session->overlays().empty());
    EXPECT_FALSE(sim.ownWindows->record(window->window())->visible);
    EXPECT_FALSE(sim.ownWindows->record(window->window())->holdsKeyboard);
}

TEST_F(OverlaySessionTest, TheNextCaptureReusesTheWindowOfItsDisplayFreshlyReset) {
    open(CaptureMode::area);
    OverlayWindow* first = session->overlays().front();
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&view(), QPoint(40, 40));
    // Escape arrives while the button is down, so the capture ends in the middle of a drag and
    // leaves the view with a selection to reset.
    QTest::keyClick(&view(), Qt::Key_Escape);
    // Sent to the window, since view() has no overlay to return after the cancel. This late
    // release must not add a second outcome.
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(outcomes.size(), 1u);

    outcomes.clear();
    open(CaptureMode::window);
    EXPECT_EQ(session->overlays().front(), first);
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_FALSE(view().selectionRect()) << "nothing of the last capture's drag is left";
    // Window mode was opened without windows, and a long drag still selects an area there.
    drag({100, 100}, {200, 200});
    ASSERT_NE(only<outcome::Region>(), nullptr);
    EXPECT_EQ(only<outcome::Region>()->rect, QRectF(100, 100, 100, 100));
}

TEST_F(OverlaySessionTest, TooSmallSelectionsAreDroppedAndTheOverlayStays) {
    open(CaptureMode::area);
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(100, 100));
    // Only 2 points wide but 50 tall: one short side is enough to drop the selection.
    drag({100, 100}, {102, 150});
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(session->overlays().size(), 1u);
    EXPECT_TRUE(view().hud().isVisibleTo(&view())) << "the HUD comes back after a dropped selection";
}

TEST_F(OverlaySessionTest, TextModeIgnoresTheAfterSelectionSetting) {
    // The toolbar setting would open the inline editor for an area; in text mode the region is
    // delivered at once instead.
    settings->set(setting::afterSelection, AfterSelection::toolbar);
    open(CaptureMode::text);
    drag({10, 10}, {110, 60});
    const auto* region = only<outcome::Region>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->mode, CaptureMode::text);
}

TEST_F(OverlaySessionTest, WindowModeClicksPickTheWindowAndLongerDragsSelectAnArea) {
    const WindowInfo front{7, 300, QRectF(50, 50, 400, 300), "Editor", "notas"};
    struct Case {
        QPointF releaseAt;
        bool expectWindow;
    } cases[] = {{{200, 200}, true}, {{204, 200}, true}, {{203, 202}, true}, {{205, 205}, false}};
    // Releases 4 and about 3.6 points away from the press still count as clicks; (5, 5), about 7.1
    // points away, is a drag, and its small rectangle is large enough to be kept.
    for (const Case& c : cases) {
        outcomes.clear();
        open(CaptureMode::window, {front});
        // The window is picked from the hover state, so the pointer has to be over it before the
        // press.
        hover(QPoint(200, 200));
        ASSERT_TRUE(view().hoveredWindow());
        drag({200, 200}, c.releaseAt);
        ASSERT_EQ(outcomes.size(), 1u) << c.releaseAt.x();
        if (c.expectWindow) {
            ASSERT_NE(only<outcome::Window>(), nullptr);
            EXPECT_EQ(only<outcome::Window>()->window, front);
        } else {
            ASSERT_NE(only<outcome::Region>(), nullptr);
            // The drag reports area although the session was opened in window mode, so the
            // outcome's mode tells how the region was made.
            EXPECT_EQ(only<outcome::Region>()->mode, CaptureMode::area);
        }
    }
}

TEST_F(OverlaySessionTest, ShiftMakesASquareAndSpaceMovesTheSelection) {
    open(CaptureMode::area);
    drag({100, 100}, {40, 130}, Qt::ShiftModifier);
    ASSERT_NE(only<outcome::Region>(), nullptr);
    EXPECT_EQ(only<outcome::Region>()->rect, QRectF(40, 100, 60, 60));

    outcomes.clear();
    open(CaptureMode::area);
    QTest::mousePress(&view(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view(), QPoint(200, 150));
    // Press and release are sent apart so that Space is held during the next move. That move
    // shifts the 100 × 50 selection from x 100 to x 120 without resizing it.
    QTest::keyPress(&view(), Qt::Key_Space);
    QTest::mouseMove(&view(), QPoint(220, 150));
    QTest::keyRelease(&view(), Qt::Key_Space);
    QTest::mouseMove(&view(), QPoint(240, 170));
    QTest::mouseRelease(&view(), Qt::LeftButton, {}, QPoint(240, 170));
    ASSERT_NE(only<outcome::Region>(), nullptr);
    // Moved 20 right with Space, then resized from the moved corner.
    EXPECT_EQ(only<outcome::Region>()->rect, QRectF(120, 100, 120, 70));
}

TEST_F(OverlaySessionTest, KeysFinishOrSwitchModes) {
    struct Case {
        CaptureMode start;
        Qt::Key key;
        std::optional<CaptureMode> mode;
        // The position of the alternative inside OverlayOutcome, so reordering that variant
        // changes the numbers in this table.
        int outcomeIndex; // -1: none
    } cases[] = {
        {CaptureMode::area, Qt::Key_Return, std::nullopt, 3},
        {CaptureMode::area, Qt::Key_Enter, std::nullopt, 3},
        {CaptureMode::area, Qt::Key_F, std::nullopt, 3},
        {CaptureMode::area, Qt::Key_Escape, std::nullopt, 4},
        {CaptureMode::area, Qt::Key_Space, CaptureMode::window, -1},
        {CaptureMode::window, Qt::Key_Space, CaptureMode::area, -1},
        {CaptureMode::element, Qt::Key_Space, CaptureMode::window, -1},
        {CaptureMode::text, Qt::Key_Space, CaptureMode::window, -1},
        {CaptureMode::area, Qt::Key_J, CaptureMode::window, -1},
        {CaptureMode::area, Qt::Key_E, CaptureMode::element, -1},
        {CaptureMode::window, Qt::Key_T, CaptureMode::text, -1},
        {CaptureMode::text, Qt::Key_A, CaptureMode::area, -1},
        {CaptureMode::area, Qt::Key_X, CaptureMode::area, -1},
    };
    // Space leads to window mode from area, element and text, and back to area from window. A key
    // without a meaning, such as X, leaves the mode alone and delivers nothing.
    for (const Case& c : cases) {
        outcomes.clear();
        open(c.start);
        QTest::keyClick(&view(), c.key);
        if (c.outcomeIndex < 0) {
            EXPECT_TRUE(outcomes.empty()) << c.key;
            EXPECT_EQ(session->mode(), *c.mode) << c.key;
        } else {
            ASSERT_EQ(outcomes.size(), 1u) << c.key;
            EXPECT_EQ(int(outcomes.front().index()), c.outcomeIndex) << c.key;
        }
    }
}

TEST_F(OverlaySessionTest, HoldingSpaceDoesNotFlipBackAndForth) {
    open(CaptureMode::area);
    QTest::keyPress(&view(), Qt::Key_Space);
    QTest::keyEvent(QTest::Press, &view(), Qt::Key_Space, Qt::NoModifier, -1);
    // Built by hand to set the auto-repeat flag, the last argument. Were it taken as a third
    // press, the mode would end as window instead of area.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(&view(), &repeat);
    // Two presses (the second not a repeat) toggle twice; the repeat does nothing.
    EXPECT_EQ(session->mode(), CaptureMode::area);
}

TEST_F(OverlaySessionTest, RightClickAndFinishAreOnce) {
    open(CaptureMode::area);
    QTest::mouseClick(&view(), Qt::RightButton, {}, QPoint(10, 10));
    // The right click has already finished the session, so this second finish must be dropped:
    // neither added to the outcomes nor put in place of the cancel.
    session->finish(outcome::FullScreen{session->displays().front()});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<outcome::Cancelled>(outcomes.front()));
}

TEST_F(OverlaySessionTest, ThePointersDisplayTakesTheKeysAndKeynessFollowsThePointer) {
    // Copied from the first screen to keep its other properties; the frame starts at x 1440,
    // directly to its right.
    platform::Screen second = sim.screens->list.front();
    second.id = "2";
    second.frame = QRectF(1440, 0, 1280, 800);
    sim.screens->list.push_back(second);
    // Set before open(), because the starting session gives the keyboard to the display under the
    // pointer; (2000, 400) lies on the second one.
    sim.screens->pointer = QPointF(2000, 400);
    FrozenDisplay right = display(second.frame);
    // Must equal the simulated screen's id, as display() names each one \"1\".
    right.displayId = "2";
    open(CaptureMode::area, {}, false, {display(QRectF(0, 0, 1440, 900)), right});
    OverlayWindow* first = session->overlays()[0];
    OverlayWindow* other = session->overlays()[1];
    EXPECT_TRUE(sim.ownWindows->record(other->window())->holdsKeyboard);
    EXPECT_TRUE(view(1).hoverPoint());
    EXPECT_FALSE(view(0).hoverPoint());

    // Reports the first overlay as active, as if the user had gone to it: the keyboard moves there
    // and the second view loses its hover point.
    session->overlayBecameActive(first);
    EXPECT_TRUE(sim.ownWindows->record(first->window())->holdsKeyboard);
    EXPECT_FALSE(view(1).hoverPoint()) << "only the display under the pointer shows a highlight";

    // With the pointer on no display, the first one takes the keys.
    session.reset();
    // The previous session is gone by now and the pointer moves before the next open(), so only
    // the new session's choice is tested.
    sim.screens->pointer = QPointF(-500, -500);
    open(CaptureMode::area, {}, false, {display(QRectF(0, 0, 1440, 900)), right});
    EXPECT_TRUE(sim.ownWindows->record(session->overlays()[0]->window())->holdsKeyboard);
}

TEST(OverlayPainter, WhileEditingThePointerDrawsNeitherCrosshairNorLoupe) {
    QImage frozen(400, 300, QImage::Format_RGB32);
    frozen.fill(QColor(30, 120, 200));
    const auto render = [&](bool editing, std::optional<QPointF> hover) {
        OverlayPicture picture;
        // The picture only points at the frozen image, which therefore has to outlive the
        // painting.
        picture.image = &frozen;
        picture.viewSize = frozen.size();
        picture.highlight = QRectF(100, 100, 100, 50);
        picture.outputSize = QSize(100, 50);
        picture.editing = editing;
        picture.hoverPoint = hover;
        QImage out(frozen.size(), QImage::Format_RGB32);
        QPainter painter(&out);
        paintOverlay(painter, picture);
        return out;
    };
    EXPECT_EQ(render(true, QPointF(300, 250)), render(true, std::nullopt));
    // The counterpart that gives the line above its weight: outside editing the same hover point
    // does change the pixels.
    EXPECT_NE(render(false, QPointF(300, 250)), render(false, std::nullopt));
}

using Node = platform::sim::SimAccessibilityTree::Node;

class ElementOverlayTest : public OverlaySessionTest {
protected:
    const WindowInfo window{9, 400, QRectF(100, 100, 600, 400), "Editor", ""};

    // Builds frame, tool bar and two buttons, each parent added first because its children need
    // the value add() returns. The buttons share role and name and differ only in their frames, so
    // a test can tell whether a new element is recognised by more than its label.
    void addChain() {
        auto& tree = *sim.accessibilityTree;
        // The tree counts y from the bottom of the 900-point screen: an element at y 110 and 30
        // high is stored at 900 - 110 - 30 = 760.
        auto flip = [](QRectF r) { return QRectF(r.x(), 900 - r.y() - r.height(), r.width(), r.height()); };
        const auto top = tree.add(Node{400, "frame", "quadro", true, flip(window.frame), std::nullopt});
        const auto bar =
            tree.add(Node{400, "tool bar", "barra", false, flip(QRectF(100, 100, 600, 50)), top});
        tree.add(Node{400, "push button", "botão", false, flip(QRectF(110, 110, 80, 30)), bar});
        tree.add(Node{400, "push button", "botão", false, flip(QRectF(300, 110, 80, 30)), bar});
    }
};

TEST_F(ElementOverlayTest, ArrowsStepThroughLevelsAndANewElementStartsAtZero) {
    addChain();
    open(CaptureMode::element, {window});
    hover(QPoint(120, 120));
    ASSERT_EQ(view().elementChain().size(), 3u);
    // Three steps up in a chain of three: from level 0 the second press reaches 2, the outermost,
    // and the third must stay there.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view(), Qt::Key_Up);
    EXPECT_EQ(view().elementLevel(), 2);

    OverlayPicture picture;
    picture.mode = CaptureMode::element;
    // The chain runs from the innermost element outwards, so entry 2 is the frame, whose role is
    // shown as \"Janela\".
    picture.highlightName = view().elementChain()[2].role;
    picture.levelNote = "nível 3 de 3";
    picture.outputSize = QSize(600, 400);
    EXPECT_EQ(sizeLabelText(picture), "Janela  ·  600 × 400  ·  nível 3 de 3");

    // (125, 125) is still in the first button, which spans x 110 to 190; (310, 120) below is in
    // the second, which starts at x 300.
    hover(QPoint(125, 125));
    EXPECT_EQ(view().elementLevel(), 2) << "same innermost element keeps the level";
    hover(QPoint(310, 120));
    EXPECT_EQ(view().elementLevel(), 0) << "another element starts again at the innermost";
    QTest::keyClick(&view(), Qt::Key_Down);
    EXPECT_EQ(view().elementLevel(), 0);
}

TEST_F(ElementOverlayTest, AClickDeliversTheElementWithItsRole) {
    addChain();
    open(CaptureMode::element, {window});
    hover(QPoint(120, 120));
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(120, 120));
    const auto* region = only<outcome::Region>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->rect, QRectF(110, 110, 80, 30));
    EXPECT_EQ(region->mode, CaptureMode::element);
    // The name comes from the role \"push button\", not from the node's own lower-case name.
    EXPECT_EQ(region->name, QString("Botão"));
}

TEST_F(ElementOverlayTest, WithTheToolbarAClickOpensTheEditorNamedAfterTheRole) {
    addChain();
    settings->set(setting::afterSelection, AfterSelection::toolbar);
    open(CaptureMode::element, {window});
    hover(QPoint(120, 120));
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(120, 120));
    // With the toolbar setting the click delivers nothing yet; the element's frame becomes the
    // editor's rectangle instead.
    EXPECT_TRUE(outcomes.empty());
    ASSERT_NE(view().editing(), nullptr);
    EXPECT_EQ(view().editing()->rect(), QRectF(110, 110, 80, 30));
    EXPECT_EQ(view().editing()->model().item().sourceName(), QString("Botão"));
}

TEST_F(ElementOverlayTest, ElementModeWithoutTrustAsksAndStillSwitches) {
    open(CaptureMode::area);
    // Withdrawn only after opening, so the key press is what meets the missing permission.
    sim.permissions->setAccessibilityTrusted(false);
    // Compared as a difference, so prompts from before the key press do not matter.
    const int prompts = sim.permissions->accessibilityPrompts;
    QTest::keyClick(&view(), Qt::Key_E);
    EXPECT_EQ(session->mode(), CaptureMode::element);
    EXPECT_EQ(sim.permissions->accessibilityPrompts, prompts + 1);
    bool toastShown = false;
    // The toast is a window of its own, found by object name among the application's windows; a
    // record may have no widget, hence the check before using it.
    for (const auto& window : sim.ownWindows->windows())
        toastShown |= window.widget && window.widget->objectName() == "orbelToast" && window.visible;
    EXPECT_TRUE(toastShown);
}

TEST_F(OverlaySessionTest, HudButtonsSwitchEveryDisplayAndHintsFollowRecording) {
    open(CaptureMode::area, {}, true);
    OverlayHUD& hud = view().hud();
    EXPECT_EQ(hud.hintText(), "Arraste a área que vai ser gravada · J grava uma janela inteira");
    // The click points come from the HUD's own rectangles, so the test survives a change of
    // layout.
    QTest::mouseClick(&hud, Qt::LeftButton, {}, hud.modeButtonRect(CaptureMode::text).center().toPoint());
    EXPECT_EQ(session->mode(), CaptureMode::text);
    // The recording hint stays but loses its part about the J key once the mode is text.
    EXPECT_EQ(hud.hintText(), "Arraste a área que vai ser gravada");
    QTest::mouseClick(&hud, Qt::LeftButton, {}, hud.fullScreenButtonRect().center().toPoint());
    ASSERT_NE(only<outcome::FullScreen>(), nullptr);
}

} // namespace
} // namespace orbel::vistrel
