/*
 * Drives a DragMover with simulated mouse buttons and checks what becomes of one simulated window.
 * The fixture adds the window before each test; the test then starts the mover and sends a press,
 * moves and a release through sim.inputMonitors. Input is drained and the clock advanced by hand,
 * so the frame limit is tested without waiting. Results are read from sim.windows and from the
 * button events that still reached the application.
 */
#include "WindowsToolFixture.h"

#include <chrono>

using namespace orbel;
using namespace orbel::windows;
using orbel::windows::test::WindowsToolTest;
using ButtonEvent = platform::sim::SimInputMonitors::ButtonEvent;

namespace {

constexpr int kLeft = 0;
constexpr int kRight = 1;
const QRectF kWindow(100, 100, 500, 400);
const QPointF kInside(300, 300);

} // namespace

class DragMoverTest : public WindowsToolTest {
protected:
    void SetUp() override {
        WindowsToolTest::SetUp();
        m_window = sim.windows->addWindow(kPid, kWindow);
    }

    // Sets resizeEnabled before start(), so the mover begins with the case's setting. ASSERT_TRUE
    // cannot stand in a function that returns a value, so a failed start is only recorded.
    DragMover& startedMover(bool resize = true) {
        m_mover.resizeEnabled = resize;
        EXPECT_TRUE(m_mover.start());
        return m_mover;
    }
    // Presses at `from`, drags in steps 20 ms apart and releases at `to`.
    void drag(int button, platform::ModifierFlags modifiers, QPointF from, QPointF to, int steps = 1) {
        sim.inputMonitors->pressButton(button, modifiers, from);
        sim.scheduler->drain();
        for (int i = 1; i <= steps; ++i) {
            sim.scheduler->advance(std::chrono::milliseconds(20));
            // Five steps to an offset of (100, 50) move the pointer by (20, 10) each, and the last
            // lands on `to`.
            sim.inputMonitors->dragPointer(from + (to - from) * i / steps);
            sim.scheduler->drain();
        }
        sim.inputMonitors->releaseButton(button, to);
        sim.scheduler->drain();
    }

    DragMover m_mover;
    platform::WindowId m_window = 0;
};

TEST_F(DragMoverTest, OnlyTheExactKeysOnAWindowStartADrag) {
    struct Case {
        const char* name;
        int button;
        platform::ModifierFlags modifiers;
        bool resize;
        QPointF at;
        bool taken;
    };
    using namespace platform::ModifierFlag;
    const Case cases[] = {
        {"Ctrl+Alt and left button on a window", kLeft, kCtrlAlt, true, kInside, true},
        {"Ctrl+Alt and right button with resizing on", kRight, kCtrlAlt, true, kInside, true},
        {"Shift held as well", kLeft, kCtrlAlt | shift, true, kInside, false},
        {"Ctrl alone", kLeft, control, true, kInside, false},
        {"right button with resizing off", kRight, kCtrlAlt, false, kInside, false},
        {"no window under the pointer", kLeft, kCtrlAlt, true, QPointF(1200, 800), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list would otherwise carry over from the case before. The window does: the first
        // case moves it by 10 and the second enlarges it by 10, which keeps kInside within it.
        sim.inputMonitors->buttonEventsReachingApp.clear();
        startedMover(c.resize);
        drag(c.button, c.modifiers, c.at, c.at + QPointF(10, 10));
        // A click that is not taken must arrive whole, press then release; a taken one must leave
        // neither half behind.
        const std::vector<ButtonEvent> reached{{c.button, true}, {c.button, false}};
        EXPECT_EQ(sim.inputMonitors->buttonEventsReachingApp, c.taken ? std::vector<ButtonEvent>{} : reached);
        m_mover.stop();
    }
}

TEST_F(DragMoverTest, LeftDragMovesTheWindowByThePointersWay) {
    startedMover();
    drag(kLeft, kCtrlAlt, kInside, kInside + QPointF(100, 50), 5);
    EXPECT_EQ(*sim.windows->windowFrame(m_window), kWindow.translated(100, 50));
    EXPECT_EQ(sim.windows->raised, std::vector<platform::WindowId>{m_window});
    EXPECT_TRUE(sim.inputMonitors->buttonEventsReachingApp.empty());
}

TEST_F(DragMoverTest, RightDragSizesFromTheBottomRightDownToTheMinimum) {
    startedMover();
    drag(kRight, kCtrlAlt, kInside, kInside + QPointF(60, 30));
    EXPECT_EQ(*sim.windows->windowFrame(m_window), QRectF(100, 100, 560, 430));
    // Going 1000 left and up would make the width 560 - 1000, below zero. The minimum holds and
    // the corner at (100, 100) stays put.
    drag(kRight, kCtrlAlt, kInside, kInside - QPointF(1000, 1000));
    EXPECT_EQ(*sim.windows->windowFrame(m_window),
              QRectF(100, 100, DragMover::kMinimumWidth, DragMover::kMinimumHeight));
}

TEST_F(DragMoverTest, WritesAtMostOncePerFrameWhileDragging) {
    startedMover();
    sim.inputMonitors->pressButton(kLeft, kCtrlAlt, kInside);
    sim.scheduler->drain();
    for (int i = 1; i <= 10; ++i) {
        sim.scheduler->advance(std::chrono::milliseconds(10));
        sim.inputMonitors->dragPointer(kInside + QPointF(i, 0));
        sim.scheduler->drain();
    }
    // Ten moves 10 ms apart, written at every second one, make five writes. The lower bound proves
    // that the window follows during the drag instead of jumping at the release.
    EXPECT_GE(sim.windows->positionWrites.size(), 4u);
    EXPECT_LE(sim.windows->positionWrites.size(), 5u);
    // The release always writes, so the window ends where the pointer let go.
    sim.inputMonitors->releaseButton(kLeft, kInside + QPointF(11, 0));
    sim.scheduler->drain();
    EXPECT_EQ(*sim.windows->windowFrame(m_window), kWindow.translated(11, 0));
}

TEST_F(DragMoverTest, StoppingDuringADragWritesNothingMoreAndKeepsTheRelease) {
    startedMover();
    sim.inputMonitors->pressButton(kLeft, kCtrlAlt, kInside);
    sim.scheduler->drain();
    m_mover.stop();
    // Time passes so that the frame limit cannot be why nothing is written.
    sim.scheduler->advance(std::chrono::milliseconds(20));
    sim.inputMonitors->dragPointer(kInside + QPointF(40, 40));
    sim.inputMonitors->releaseButton(kLeft, kInside + QPointF(40, 40));
    sim.scheduler->drain();
    EXPECT_TRUE(sim.windows->positionWrites.empty());
    // The application saw no press, so it must not see a release either.
    EXPECT_TRUE(sim.inputMonitors->buttonEventsReachingApp.empty());
    EXPECT_FALSE(m_mover.isStarted());
}

TEST_F(DragMoverTest, StaysStoppedWhenEveryButtonIsHeldElsewhere) {
    // Both buttons are taken with the mover's own keys, so start() has nothing left to listen to
    // and must return false.
    sim.inputMonitors->buttonsHeldElsewhere = {{kLeft, kCtrlAlt}, {kRight, kCtrlAlt}};
    EXPECT_FALSE(m_mover.start());
    EXPECT_FALSE(m_mover.isStarted());
}
