#pragma once

#include "window-snapping/WindowsTool.h"

#include "tests/support/SimTest.h"

#include <memory>

namespace orbel::windows::test {

// A window tool over the simulated desktop: one 1440 × 900 screen whose visible frame is
// 1440 × 875 (the menu bar takes the top 25 points), accessibility granted.
class WindowsToolTest : public orbel::test::SimTest {
protected:
    static constexpr qint64 kPid = 4242;
    static constexpr platform::ModifierFlags kCtrlAlt =
        platform::ModifierFlag::control | platform::ModifierFlag::option;

    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setAccessibilityTrusted(true);
        sim.scheduler->drain();
    }
    void TearDown() override {
        m_tool.reset();
        SimTest::TearDown();
    }

    WindowsTool& tool() {
        if (!m_tool)
            m_tool = std::make_unique<WindowsTool>(context());
        return *m_tool;
    }

    // A window of the application in front, with the focus; its whole frame in the top-left space.
    platform::WindowId focusedWindow(const QRectF& frame, qint64 pid = kPid,
                                     const QMarginsF& decorations = {}) {
        const platform::WindowId id = sim.windows->addWindow(pid, frame, decorations);
        sim.windows->raiseWindow(id);
        sim.windows->raised.clear();
        return id;
    }
    QRectF frameOf(platform::WindowId id) const { return *sim.windows->windowFrame(id); }

    void addSecondScreen(const QRectF& frame, const QRectF& visible) {
        platform::Screen screen;
        screen.id = "2";
        screen.frame = frame;
        screen.visibleFrame = visible;
        sim.screens->list.push_back(screen);
    }

    std::unique_ptr<WindowsTool> m_tool;
};

} // namespace orbel::windows::test
