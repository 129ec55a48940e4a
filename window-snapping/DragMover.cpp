/*
 * Runs a window drag as a small state machine fed by the button grab: a press over a window
 * records the pointer and the frame, drag events write a position or size computed from that
 * record, and the release writes the last one. Whether the record exists is what tells a running
 * drag from none, so a drag or release event without it is passed on.
 */
#include "DragMover.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::windows {

using platform::InputMonitors;
using Disposition = InputMonitors::Disposition;
using Kind = InputMonitors::ButtonDragEvent::Kind;

namespace {
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
} // namespace

DragMover::~DragMover() {
    *m_alive = false;
}

bool DragMover::start() {
    stop();
    std::vector<InputMonitors::ButtonCombo> combos{{kLeftButton, modifiers}};
    if (resizeEnabled)
        combos.push_back({kRightButton, modifiers});
    // The callback checks a weak reference before it uses this: m_alive, the last member declared,
    // is destroyed before m_grab, so an event arriving while the grab is torn down is passed on.
    auto grab = platform::service<InputMonitors>().grabButtonDrags(
        combos, [this, alive = std::weak_ptr<bool>(m_alive)](const InputMonitors::ButtonDragEvent& event) {
            return alive.expired() ? Disposition::pass : handle(event);
        });
    // One refusal out of two still starts the mover with the other button; only when every combo
    // is refused does it stay stopped.
    if (grab.refused.size() == combos.size())
        return false;
    m_grab = std::move(grab.handle);
    return true;
}

void DragMover::stop() {
    m_grab.release();
    m_drag.reset();
}

Disposition DragMover::handle(const InputMonitors::ButtonDragEvent& event) {
    auto& windows = platform::service<platform::Windows>();
    switch (event.kind) {
    case Kind::down: {
        // Switching resizing off works at once through this check, while switching it on needs
        // another start() to grab the right button.
        if (event.button == kRightButton && !resizeEnabled)
            return Disposition::pass;
        const auto window = windows.windowAt(event.location);
        if (!window)
            return Disposition::pass;
        const auto frame = windows.windowFrame(*window);
        if (!frame)
            return Disposition::pass;
        // Later writes all add the whole pointer movement to this one snapshot, so skipped events
        // and rounding do not add up.
        m_drag = Drag{*window, event.location, frame->topLeft(), frame->size(), event.button == kRightButton};
        windows.raiseWindow(*window);
        return Disposition::swallow;
    }
    case Kind::up: {
        if (!m_drag)
            return Disposition::pass;
        // Copied out first, because reset() destroys the record that write() still needs.
        const Drag drag = *m_drag;
        m_drag.reset();
        // Not throttled, so the window ends at the release point even if the last drag event was
        // skipped.
        write(drag, event.location);
        return Disposition::swallow;
    }
    case Kind::dragged: {
        if (!m_drag)
            return Disposition::pass;
        const double now = platform::service<platform::Scheduler>().uptime();
        // With a write at 0 ms, an event at 10 ms is swallowed without one and an event at 20 ms
        // moves the window.
        if (now - m_lastMove > kMoveInterval) {
            m_lastMove = now;
            write(*m_drag, event.location);
        }
        return Disposition::swallow;
    }
    }
    return Disposition::pass;
}

void DragMover::write(const Drag& drag, const QPointF& location) {
    auto& windows = platform::service<platform::Windows>();
    const QPointF delta = location - drag.mouse;
    if (drag.resizing) {
        // A window 300 wide dragged 100 to the left gets max(200, 220) = 220.
        windows.setWindowSize(drag.window, QSizeF(std::max(drag.size.width() + delta.x(), kMinimumWidth),
                                                  std::max(drag.size.height() + delta.y(), kMinimumHeight)));
    } else {
        windows.setWindowPosition(drag.window, drag.origin + delta);
    }
}

} // namespace orbel::windows
