/*
 * Checks on a simulated clock how a window is pushed to the front again and again until it becomes
 * active, the attempts run out, or the window is hidden or destroyed. Each test asks for
 * activation, advances the scheduler and reads the counters of the simulated application and
 * window system.
 */
#include "VistrelKit/EditorViews/WindowActivation.h"

#include "tests/support/SimTest.h"

#include <QWidget>

#include <chrono>

namespace orbel::vistrel {
namespace {

using namespace std::chrono_literals;

class WindowActivationTest : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        window = std::make_unique<QWidget>();
    }
    void TearDown() override {
        window.reset();
        SimTest::TearDown();
    }
    // A window the simulation has no record of counts as never made key.
    int makeKeyCount() const {
        const auto* record = sim.ownWindows->record(window.get());
        return record ? record->makeKeyCount : 0;
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(WindowActivationTest, PushesTheWindowForwardAtMostTheGivenNumberOfTimes) {
    window->show();
    // With activation refused the window never becomes active, so the retries run to their limit.
    sim.application->refuseActivation = true;

    activateWhenReady(window.get(), 6);
    // The clock stands at 79 ms here and at 81 ms after the next step, which pins the first
    // attempt between them.
    sim.scheduler->advance(79ms);
    EXPECT_EQ(sim.application->activations, 0);
    sim.scheduler->advance(2ms);
    EXPECT_EQ(sim.application->activations, 1);
    EXPECT_EQ(makeKeyCount(), 1);

    sim.scheduler->advance(10s);
    EXPECT_EQ(sim.application->activations, 6);
    EXPECT_EQ(makeKeyCount(), 6);
}

TEST_F(WindowActivationTest, DoesNothingWithoutAttemptsOrForAHiddenWindow) {
    window->show();
    activateWhenReady(window.get(), 0);
    window->hide();
    activateWhenReady(window.get(), 6);
    sim.scheduler->advance(1s);
    EXPECT_EQ(sim.application->activations, 0);
}

TEST_F(WindowActivationTest, StopsOnceTheWindowIsKeyInTheActiveApplication) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    sim.application->active = true;
    activateWhenReady(window.get(), 6);
    sim.scheduler->advance(1s);
    EXPECT_EQ(sim.application->activations, 0);
}

TEST_F(WindowActivationTest, StopsWhenTheWindowGoesAway) {
    window->show();
    sim.application->refuseActivation = true;
    activateWhenReady(window.get(), 6);
    sim.scheduler->advance(80ms);
    // One attempt has been made by 80 ms; the five left must neither run nor touch the destroyed
    // widget.
    window.reset();
    sim.scheduler->advance(1s);
    EXPECT_EQ(sim.application->activations, 1);
}

} // namespace
} // namespace orbel::vistrel
