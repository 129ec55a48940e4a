/*
 * Drives the history panel through simulated keys, clicks, caret, windows and clipboard, and reads
 * the results back from sim, the store and the model. A typical test adds entries, calls show,
 * presses keys and then looks at the clipboard and at the window the paste was posted to. Pasting
 * has two stages, a clipboard write and a later post to the target, so tests move the simulated
 * clock forward before they look for the post.
 */
#include "PanelFixture.h"

#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/PanelController.h"
#include "clipboard-history/PasteService.h"

#include <QApplication>
#include <QMoveEvent>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
using platform::InputTarget;
namespace Flag = platform::ModifierFlag;

namespace Key {
constexpr std::uint16_t p = 35, w = 13, one = 18, five = 23, returnKey = 36, tab = 48, deleteKey = 51,
                        escape = 53, forwardDelete = 117, down = 125;
}

class PanelControllerTest : public test::ControllerFixture {
protected:
    // Drains the scheduler after the key, so work the key queued has run before the test checks
    // anything.
    void press(std::uint16_t keyCode, platform::ModifierFlags modifiers = 0) {
        sim.inputMonitors->pressKey(keyCode, modifiers);
        sim.scheduler->drain();
    }
    QRectF frame() const { return sim.ownWindows->frame(controller->window()); }
};

TEST_F(PanelControllerTest, OpensBelowTheCaretOfTheWindowInFrontWithoutTakingItsPlace) {
    sim.textCaret->caret = QRectF(300, 700, 2, 16);
    controller->show();
    // Frames are measured upwards from the bottom: the panel's top is 134 + 560 = 694, 6 under the
    // caret's 700, and its left edge is 12 left of the caret's 300.
    EXPECT_EQ(frame(), QRectF(288, 134, 400, 560));
    EXPECT_EQ(sim.textCaret->askedPids, std::vector<qint64>{editor.pid});
    const auto* record = sim.ownWindows->record(controller->window());
    EXPECT_TRUE(record->visible);
    EXPECT_TRUE(record->traits.nonActivating);
    EXPECT_TRUE(record->traits.keysWithoutActivating);
    EXPECT_EQ(record->traits.level, platform::WindowLevel::popUpMenu);
    EXPECT_TRUE(record->traits.fullScreenAuxiliary);
    EXPECT_TRUE(record->traits.allDesktops);
    EXPECT_TRUE(record->holdsKeyboard);
    EXPECT_EQ(sim.syntheticInput->active, editor);
    EXPECT_EQ(controller->target(), editor);
}

TEST_F(PanelControllerTest, AnUnusableCaretOpensAtTheMouse) {
    // A caret without height, one 400 by 300 and one at x 5000 are all turned down. From the mouse
    // the panel starts 2 to the right and 2 below: its top is 238 + 560 = 798, under a pointer at
    // 800.
    for (const QRectF& caret :
         {QRectF(300, 700, 2, 0), QRectF(300, 300, 400, 300), QRectF(5000, 700, 2, 16)}) {
        sim.textCaret->caret = caret;
        sim.screens->pointer = QPointF(100, 800);
        controller->show();
        EXPECT_EQ(frame().topLeft(), QPointF(102, 238));
        controller->close();
    }
}

TEST_F(PanelControllerTest, ReturnPastesTheSelectedEntryIntoTheWindowThatWasInFront) {
    add(ClipKind::text, "older");
    add(ClipKind::text, "newer");
    controller->show();
    // Entries are newest first and the panel opens on the first, so one step down reaches the
    // older one.
    press(Key::down);
    sim.scheduler->advance(1s);
    press(Key::returnKey);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(pastedText(), "older");
    sim.scheduler->advance(60ms);
    ASSERT_EQ(sim.syntheticInput->posts.size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posts[0].target, editor);
    EXPECT_EQ(store->items().first().text, "older");
    EXPECT_TRUE(sim.inputMonitors->keysReachingApp.empty());
}

TEST_F(PanelControllerTest, OpenedOverOurOwnWindowPastesNowhere) {
    add(ClipKind::text, "entry");
    sim.syntheticInput->active = InputTarget{.window = 7, .pid = sim.appInfo->processId(), .windowClass = {}};
    controller->show();
    EXPECT_EQ(controller->target(), std::nullopt);
    press(Key::returnKey);
    // Well past the 60 ms within which a paste into the editor is posted, so a late post would
    // show up here.
    sim.scheduler->advance(1s);
    EXPECT_EQ(pastedText(), "entry");
    EXPECT_TRUE(sim.syntheticInput->posts.empty());
}

TEST_F(PanelControllerTest, CtrlDigitsPasteByPositionOnlyWhenThereIsOne) {
    for (const char* text : {"a", "b", "c"})
        add(ClipKind::text, text);
    controller->show();
    // Three entries leave position 5 empty: the panel stays open and the clipboard untouched.
    // Position 1 is the newest, c.
    press(Key::five, Flag::control);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(sim.pasteboard->items.isEmpty());
    press(Key::one, Flag::control | Flag::shift);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(pastedText(), "c");
}

TEST_F(PanelControllerTest, EscapeClearsTheQueryThenCloses) {
    add(ClipKind::text, "a");
    controller->show();
    // Blanks alone count as a query, so the first Escape clears them and the second closes.
    controller->model().setQuery("  ");
    press(Key::escape);
    EXPECT_EQ(controller->model().query(), "");
    EXPECT_TRUE(controller->isVisible());
    press(Key::escape);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_FALSE(sim.inputMonitors->hasLocalKeyMonitors());
}

TEST_F(PanelControllerTest, DeletingMovesTheSelectionToTheNextEntryOrTheOneAbove) {
    add(ClipKind::text, "c");
    add(ClipKind::text, "b");
    add(ClipKind::text, "a");
    controller->show();
    // The list reads a, b, c. Deleting a selects b; after Down, Ctrl-Delete removes c, which has
    // nothing below it, so the selection goes up to b; deleting b leaves none.
    press(Key::forwardDelete);
    EXPECT_EQ(controller->model().selectedItem()->text, "b");
    press(Key::down);
    press(Key::deleteKey); // without Ctrl it is the search field's
    EXPECT_EQ(store->items().size(), 2);
    press(Key::deleteKey, Flag::control);
    EXPECT_EQ(controller->model().selectedItem()->text, "b");
    press(Key::forwardDelete);
    EXPECT_EQ(controller->model().selectedID(), std::nullopt);
    EXPECT_TRUE(store->items().isEmpty());
    // The one key let through is the Delete without Ctrl.
    EXPECT_EQ(sim.inputMonitors->keysReachingApp.size(), 1u);
}

TEST_F(PanelControllerTest, CtrlKeysPinOpenSettingsAndClose) {
    add(ClipKind::text, "a");
    int settingsOpened = 0;
    controller->onOpenSettings = [&] { ++settingsOpened; };
    controller->show();
    press(Key::p, Flag::control);
    EXPECT_TRUE(store->items().first().pinned);
    press(Key::tab, Flag::shift);
    EXPECT_EQ(controller->model().filter(), ClipFilter::pinned);
    // 43 is the comma key in the PanelKeysTest table.
    press(43, Flag::control);
    EXPECT_FALSE(controller->isVisible());
    EXPECT_EQ(settingsOpened, 1);
    controller->show();
    press(Key::w, Flag::control);
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(PanelControllerTest, OutsideClicksAndAnotherWindowOfOursClose) {
    controller->show();
    sim.inputMonitors->pressMouseElsewhere(0);
    sim.scheduler->drain();
    EXPECT_FALSE(controller->isVisible());
    controller->show();
    QWidget other;
    sim.ownWindows->makeKey(&other);
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(PanelControllerTest, RemembersWhereTheUserMovedItAndOpensThereWhenAsked) {
    settings->setPanelPosition(PanelPosition::remembered);
    controller->show();
    controller->close();
    EXPECT_EQ(settings->lastPanelTopLeft(), std::nullopt);

    controller->show();
    sim.ownWindows->userSetsFrame(controller->window(), QRectF(200, 100, 400, 560));
    QMoveEvent moved(QPoint(200, 240), QPoint(0, 0));
    QApplication::sendEvent(controller->window(), &moved);
    // Saved in the upward axis of the frame, 100 + 560 = 660, and not as the 240 the event
    // carries.
    EXPECT_EQ(settings->lastPanelTopLeft(), QPointF(200, 660));
    controller->close();
    controller->show();
    EXPECT_EQ(frame(), QRectF(200, 100, 400, 560));
}

TEST_F(PanelControllerTest, WithoutTrustThePasteOnlyWritesAndAsks) {
    add(ClipKind::text, "secret");
    sim.permissions->setAccessibilityTrusted(false);
    controller->show();
    EXPECT_FALSE(controller->model().accessibilityTrusted());
    press(Key::returnKey);
    sim.scheduler->advance(1s);
    EXPECT_EQ(pastedText(), "secret");
    EXPECT_TRUE(sim.syntheticInput->posts.empty());
}

} // namespace
} // namespace orbel::ambrix
