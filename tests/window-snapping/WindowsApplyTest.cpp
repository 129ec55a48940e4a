/*
 * Checks what a layout request does to a simulated desktop: where the window ends up, which frame
 * is remembered for restore, and when the tool beeps instead. A test adds a window, calls apply
 * with or without a target application, then reads the whole frame back. The tool is built at the
 * first tool() call, so stored values set before that are there when it starts. Expected frames
 * have y growing down from the top of the first screen, while the simulation's own window and
 * screen records have y growing up from its bottom.
 */
#include "WindowsToolFixture.h"

using namespace orbel;
using namespace orbel::windows;
using orbel::windows::test::WindowsToolTest;

namespace {
// The left half of the default screen's visible frame, in the top-left space.
const QRectF kLeftHalf(0, 25, 720, 875);
// Matches no layout, so the first leftHalf gives the plain half instead of moving on to the next
// width.
const QRectF kStart(100, 100, 500, 400);
} // namespace

TEST_F(WindowsToolTest, SnapsTheWholeFrameOfTheFocusedWindow) {
    // Margins go left, top, right, bottom, so the borders take 2 points of width and 23 of height:
    // 720 - 2 = 718 and 875 - 23 = 852. The inner frame's y counts from the bottom of the screen:
    // 900 - (25 + 22 + 852) = 1.
    const auto id = focusedWindow(kStart, kPid, QMarginsF(1, 22, 1, 1));
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(frameOf(id), kLeftHalf);
    // The application's own area is what the decorations leave of it.
    EXPECT_EQ(sim.windows->find(id)->frame, QRectF(1, 1, 718, 852));
    EXPECT_EQ(sim.sound->beeps, 0);
}

TEST_F(WindowsToolTest, GapIsReadAtEverySnap) {
    const auto id = focusedWindow(kStart);
    // The gap goes around the screen and between the halves. The area shrinks to 1424 × 859 at (8,
    // 33), each half is (1424 - 8) / 2 = 708 wide, and the right one starts at 8 + 708 + 8 = 724.
    tool().model().setGap(8);
    tool().apply(WindowLayout::rightHalf, std::nullopt);
    EXPECT_EQ(frameOf(id), QRectF(724, 33, 708, 859));
}

TEST_F(WindowsToolTest, AnOversizedStoredGapStillLeavesTheWindowOnTheScreen) {
    // Stored before the first tool() call, so the value reaches the tool without passing through
    // setGap. Reading has to limit it too: at 16 the half is (1440 - 32 - 16) / 2 = 696 wide.
    sim.preferences->preload("br.com.tavrin.orbel.windows", {{"gap", qint64(99999999999)}});
    const auto id = focusedWindow(kStart);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    // The widest gap offered, 16 points inside the visible frame.
    EXPECT_EQ(frameOf(id), QRectF(16, 41, 696, 843));
    tool().model().setGap(1000);
    EXPECT_EQ(tool().model().gap(), 16);
}

TEST_F(WindowsToolTest, RestoreGivesTheFrameFromBeforeTheFirstSnapOnce) {
    const auto id = focusedWindow(kStart);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    // Repeating a layout on a window already in it moves to the next width, here two thirds: 1440
    // × 2 / 3 = 960. It must not replace the saved frame with the half.
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(frameOf(id), QRectF(0, 25, 960, 875));
    // Moved by hand between snaps: the first frame still wins.
    sim.windows->setWindowPosition(id, QPointF(300, 300));
    tool().apply(WindowLayout::bottomRight, std::nullopt);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(frameOf(id), kStart);
    EXPECT_TRUE(tool().savedFrames().empty());
    // The first restore used up the saved entry, so this one has nothing to go back to: it beeps
    // and leaves the window alone.
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(frameOf(id), kStart);
    EXPECT_EQ(sim.sound->beeps, 1);
}

TEST_F(WindowsToolTest, RestoreMaximisesAgainAWindowThatWasMaximisedBeforeItsFirstSnap) {
    const auto maximized = focusedWindow(kStart);
    // Only the flag is set here, so the window still reports its own frame; the next test goes
    // through maximize and covers the frame as well.
    sim.windows->find(maximized)->maximized = true;
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_FALSE(sim.windows->isMaximized(maximized));
    // By this second snap the window is no longer maximised, so the state has to be remembered
    // from the first one, just as the frame is.
    tool().apply(WindowLayout::rightHalf, std::nullopt);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_TRUE(sim.windows->isMaximized(maximized));
    EXPECT_EQ(sim.windows->maximizeRequests, std::vector<platform::WindowId>{maximized});

    // A window that was not maximised only gets its frame back.
    const auto plain = focusedWindow(kStart);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_FALSE(sim.windows->isMaximized(plain));
    EXPECT_EQ(frameOf(plain), kStart);
    EXPECT_EQ(sim.windows->maximizeRequests.size(), 1u);
}

TEST_F(WindowsToolTest, AWindowMaximisedBeforeItsFirstSnapKeepsItsOwnFrameThroughRestore) {
    const auto id = focusedWindow(kStart);
    // The window manager maximises it from its own frame.
    sim.windows->maximize(id);
    // The two halves joined are the whole visible frame, 1440 × 875. Without this check the test
    // could pass on a window that never grew.
    ASSERT_EQ(frameOf(id), kLeftHalf.united(QRectF(720, 25, 720, 875)));
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(frameOf(id), kLeftHalf);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_TRUE(sim.windows->isMaximized(id));
    // Let go again, it has the frame it had before it was first maximised, not the maximised one.
    std::optional<QRectF> letGo;
    // The window manager hands back the frame it kept from before maximising. If restore had
    // maximised the window straight from the left half, that half would come back here instead of
    // kStart.
    sim.windows->unmaximize(id, [&](std::optional<QRectF> frame) { letGo = frame; });
    EXPECT_EQ(letGo, kStart);
}

TEST_F(WindowsToolTest, ATerminalShortOfTheHalfByLessThanItsSizeStepsStillWalksTheWidths) {
    // Cells of 6 × 13: the window manager leaves it a little short of every frame it is given.
    const auto id = focusedWindow(kStart);
    sim.windows->find(id)->sizeSteps = QSizeF(6, 13);
    // Half, two thirds, one third, then the half again. After the first snap the window measures
    // 715 × 863 instead of 720 × 875; 5 is under the 6 step and 12 under the 13 step, so it must
    // still count as the left half. An exact comparison would give 720 every time.
    const double widths[] = {720, 960, 480, 720};
    for (double width : widths) {
        tool().apply(WindowLayout::leftHalf, std::nullopt);
        EXPECT_EQ(frameOf(id).width(), width);
        // Where its steps settle it: 5 columns and 12 rows short.
        sim.windows->setWindowSize(id, frameOf(id).size() - QSizeF(5, 12));
    }
}

TEST_F(WindowsToolTest, KeepsTheFramesOfTheLatestFortyWindows) {
    std::vector<platform::WindowId> ids;
    // One window more than the limit, each with its own x, so a frame given back to the wrong
    // window would show.
    for (int i = 0; i < 41; ++i) {
        ids.push_back(focusedWindow(QRectF(10 + i, 40, 300, 200)));
        tool().apply(WindowLayout::maximize, std::nullopt);
    }
    EXPECT_EQ(tool().savedFrames().size(), WindowsTool::kSavedFramesLimit);
    // The oldest entry is the one dropped, so the first window has nothing to restore. The second,
    // at x = 10 + 1 = 11, still has its frame, and the beep count stays at 1.
    sim.windows->raiseWindow(ids.front());
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(sim.sound->beeps, 1);
    sim.windows->raiseWindow(ids[1]);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(frameOf(ids[1]), QRectF(11, 40, 300, 200));
    EXPECT_EQ(sim.sound->beeps, 1);
}

TEST_F(WindowsToolTest, AClosedWindowsFrameNeverGoesToTheWindowThatGetsItsNumber) {
    const auto closed = focusedWindow(kStart);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    sim.windows->closeWindow(closed);
    // Makes the simulation hand out the closed window's number again. A saved frame looked up by
    // number alone would move the new window to kStart.
    sim.windows->reuseIdsFrom(closed);
    const auto reused = focusedWindow(QRectF(200, 200, 300, 300));
    ASSERT_EQ(reused, closed);
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(frameOf(reused), QRectF(200, 200, 300, 300));
    EXPECT_EQ(sim.sound->beeps, 1);
}

TEST_F(WindowsToolTest, AWindowThatRefusesASizeKeepsWhatItTookAndItsSavedFrame) {
    const auto id = focusedWindow(kStart);
    // The half asks for 720 × 875; the window takes the height but stays 900 wide. That still
    // counts as a snap, so the old frame is kept and there is no beep.
    sim.windows->find(id)->minimumSize = QSizeF(900, 100);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(frameOf(id), QRectF(0, 25, 900, 875));
    ASSERT_EQ(tool().savedFrames().size(), 1u);
    EXPECT_EQ(tool().savedFrames().front(), std::pair(id, kStart));
    EXPECT_EQ(sim.sound->beeps, 0);
}

TEST_F(WindowsToolTest, WithoutAccessibilityThePermissionIsAskedForInsteadOfABeep) {
    const auto id = focusedWindow(kStart);
    sim.permissions->setAccessibilityTrusted(false);
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 1);
    EXPECT_EQ(sim.permissions->openedPanes.size(), 1);
    EXPECT_EQ(sim.sound->beeps, 0);
    EXPECT_EQ(frameOf(id), kStart);
    EXPECT_TRUE(tool().savedFrames().empty());
}

TEST_F(WindowsToolTest, BeepsWhenThereIsNothingToActOn) {
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(sim.sound->beeps, 1);
    focusedWindow(kStart);
    // The window has the focus now, but with no screen there is no area to lay it out in. The tool
    // has to stop before writing a frame.
    sim.screens->list.clear();
    tool().apply(WindowLayout::leftHalf, std::nullopt);
    EXPECT_EQ(sim.sound->beeps, 2);
    EXPECT_TRUE(sim.windows->frameWrites.empty());
}

TEST_F(WindowsToolTest, ActsOnTheGivenApplicationNotTheOneInFront) {
    // The editor is raised first and so ends up behind the other window; only the process id in
    // the request can lead to it.
    const auto editor = focusedWindow(kStart, 77);
    const auto other = focusedWindow(kStart, 88);
    tool().apply(WindowLayout::leftHalf, platform::RunningApplication{"editor", 77, "Editor"});
    EXPECT_EQ(frameOf(editor), kLeftHalf);
    EXPECT_EQ(frameOf(other), kStart);
}

TEST_F(WindowsToolTest, MovesBetweenDisplaysInListOrderWithoutSavingAFrame) {
    // A wider display to the right, its top aligned with the first one's.
    addSecondScreen(QRectF(1440, -180, 1920, 1080), QRectF(1440, -180, 1920, 1080));
    const auto id = focusedWindow(kLeftHalf);
    // The window keeps its share of the visible frame: 720 of 1440 becomes 960 of 1920, and the
    // full 875 becomes the full 1080.
    tool().apply(WindowLayout::nextDisplay, std::nullopt);
    EXPECT_EQ(frameOf(id), QRectF(1440, 0, 960, 1080));
    // From the last screen the next one is the first.
    tool().apply(WindowLayout::nextDisplay, std::nullopt);
    EXPECT_EQ(frameOf(id), kLeftHalf);
    tool().apply(WindowLayout::previousDisplay, std::nullopt);
    EXPECT_EQ(frameOf(id), QRectF(1440, 0, 960, 1080));
    EXPECT_TRUE(tool().savedFrames().empty());
    // Moves between displays saved nothing, so restore can only beep.
    tool().apply(WindowLayout::restore, std::nullopt);
    EXPECT_EQ(sim.sound->beeps, 1);
}

TEST_F(WindowsToolTest, AWindowOverAnEdgeArrivesWhollyOnTheOtherDisplay) {
    addSecondScreen(QRectF(1440, -180, 1920, 1080), QRectF(1440, -180, 1920, 1080));
    const auto id = focusedWindow(QRectF(1000, 300, 600, 300));
    tool().apply(WindowLayout::nextDisplay, std::nullopt);
    const QRectF moved = frameOf(id);
    // Scaled by 1920 / 1440, the width is 600 × 4 / 3 = 800 and the left edge would be 1440 + 1000
    // × 4 / 3, about 2773. That puts the right edge near 3573, past the screen's 3360, so the
    // window is pushed back to end there.
    EXPECT_DOUBLE_EQ(moved.right(), 1440 + 1920);
    EXPECT_DOUBLE_EQ(moved.width(), 800);
}

TEST_F(WindowsToolTest, DisplayMovesNeedASecondDisplay) {
    const auto id = focusedWindow(kStart);
    tool().apply(WindowLayout::nextDisplay, std::nullopt);
    tool().apply(WindowLayout::previousDisplay, std::nullopt);
    EXPECT_EQ(sim.sound->beeps, 2);
    EXPECT_EQ(frameOf(id), kStart);
}
