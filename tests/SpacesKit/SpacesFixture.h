/*
 * Sets up a simulated desktop for the Spaces suites and wraps the calls they repeat: sending a key
 * through the input monitors, moving the simulated clock, and reading back the shown Space and the
 * posted switches. A test arranges and inspects the simulation through sim, while the code under
 * test comes from context(). No real time passes, so delays are exact.
 */
#pragma once

#include "SpacesKit/SpaceSwitcher.h"

#include "Platform/ModifierFlags.h"
#include "tests/support/SimTest.h"

namespace orbel::spaces::test {

// A desktop of four Spaces on one display, the first one shown, keys and swipes permitted.
class SpacesTest : public orbel::test::SimTest {
protected:
    using Disposition = platform::InputMonitors::Disposition;
    using KeyTapEvent = platform::InputMonitors::KeyTapEvent;
    static constexpr std::uint16_t kLeftArrow = 123;
    static constexpr std::uint16_t kRightArrow = 124;
    static constexpr platform::ModifierFlags kControl = platform::ModifierFlag::control;
    static inline const QString kSuite = "br.com.tavrin.orbel.spaces";

    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
        sim.spaces->layOut(4, 0);
        sim.spaces->gestures = true;
        // Runs the work queued so far, so that a test body does not begin with a permission change
        // still pending.
        sim.scheduler->drain();
    }

    SpaceSwitcher& switcher() { return context().model<SpaceSwitcher>(); }

    Disposition keyDown(std::uint16_t keyCode, platform::ModifierFlags modifiers = kControl,
                        bool repeat = false) {
        return sim.inputMonitors->sendKey({KeyTapEvent::Kind::down, keyCode, modifiers, repeat});
    }
    Disposition keyUp(std::uint16_t keyCode, platform::ModifierFlags modifiers = kControl) {
        return sim.inputMonitors->sendKey({KeyTapEvent::Kind::up, keyCode, modifiers, false});
    }
    void wait(double seconds) { sim.scheduler->advance(platform::Duration(seconds)); }

    // The 0-based Space the display shows.
    int shown() const {
        const auto& display = sim.spaces->displayList.at(0);
        // Space ids start at 1 in the simulation, so id 3 gives index 2. The at() above throws
        // once a test has emptied the display list.
        return int(display.current) - 1;
    }
    // Each recorded switch as (from, to).
    std::vector<std::pair<int, int>> switches() const {
        std::vector<std::pair<int, int>> made;
        for (const auto& request : sim.spaces->posted)
            made.emplace_back(request.from, request.to);
        return made;
    }
};

} // namespace orbel::spaces::test
