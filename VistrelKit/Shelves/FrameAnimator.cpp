/*
 * Moves windows along timed slides held in one map, keyed by window, with a single shared ticker.
 * animate records or replaces a slide and starts the ticker if needed; tick places each window by
 * elapsed time, drops finished slides and releases the ticker once the map is empty.
 */
#include "FrameAnimator.h"

#include "Easing.h"
#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::vistrel {

namespace {
QRectF interpolated(const QRectF& from, const QRectF& to, double progress) {
    auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}
} // namespace

void FrameAnimator::animate(QWidget* window, const QRectF& target, double seconds) {
    auto& windows = platform::service<platform::OwnWindows>();
    if (seconds <= 0) {
        place(window, target);
        return;
    }
    // Every layout hands each panel its target again: one on its way there goes on as it is, one
    // already there is only set exactly, rather than ticking through a slide of nothing.
    if (const auto running = m_running.find(window); running != m_running.end()) {
        const QRectF& to = running->second.to;
        if (to.x() == target.x() && to.y() == target.y() && to.size() == target.size())
            return;
    } else if (windows.frame(window) == target) {
        // QRectF compares approximately, so the frame can still differ slightly from the target;
        // setting it removes the remainder.
        windows.setFrame(window, target);
        return;
    }
    // Replaces any slide under way, starting from the window's present frame so that it does not
    // jump.
    m_running[window] = Slide{window, windows.frame(window), target,
                              platform::service<platform::Scheduler>().uptime(), seconds};
    if (!m_ticks.isActive())
        m_ticks = platform::service<platform::Scheduler>().every(platform::Duration(1 / kTicksPerSecond),
                                                                 [this] { tick(); });
}

void FrameAnimator::place(QWidget* window, const QRectF& target) {
    m_running.erase(window);
    platform::service<platform::OwnWindows>().setFrame(window, target);
}

void FrameAnimator::tick() {
    auto& windows = platform::service<platform::OwnWindows>();
    const double now = platform::service<platform::Scheduler>().uptime();
    for (auto it = m_running.begin(); it != m_running.end();) {
        const Slide& slide = it->second;
        // The map key is a raw pointer that outlives the widget, so the QPointer is what reveals a
        // destroyed window.
        if (!slide.window) {
            it = m_running.erase(it);
            continue;
        }
        const double t = std::clamp((now - slide.start) / slide.seconds, 0.0, 1.0);
        // Halfway through the time, easeOut gives 0.75, so a slide from x 100 to 200 is at 175.
        // The last step uses the target itself, free of rounding.
        windows.setFrame(slide.window, t >= 1 ? slide.to : interpolated(slide.from, slide.to, easeOut(t)));
        it = t >= 1 ? m_running.erase(it) : std::next(it);
    }
    if (m_running.empty())
        m_ticks.release();
}

} // namespace orbel::vistrel
