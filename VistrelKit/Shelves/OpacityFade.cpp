/*
 * Fades a number over time and passes each step to a callback. fadeTo sets the start, target and
 * duration, and tick computes the value from elapsed time, so late ticks do not lengthen the fade.
 */
#include "OpacityFade.h"

#include "Easing.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::vistrel {

OpacityFade::OpacityFade(std::function<void(double opacity)> apply, double opacity)
    : m_apply(std::move(apply)), m_opacity(opacity), m_to(opacity) {}

void OpacityFade::fadeTo(double target, double seconds) {
    m_to = std::clamp(target, 0.0, 1.0);
    // Already being at the target still calls apply once. Returning here also keeps a zero
    // duration out of the division in tick.
    if (seconds <= 0 || m_opacity == m_to) {
        m_ticks.release();
        set(m_to);
        return;
    }
    auto& scheduler = platform::service<platform::Scheduler>();
    m_from = m_opacity;
    m_start = scheduler.uptime();
    m_seconds = seconds;
    if (!m_ticks.isActive())
        m_ticks = scheduler.every(platform::Duration(1 / kTicksPerSecond), [this] { tick(); });
}

void OpacityFade::tick() {
    const double now = platform::service<platform::Scheduler>().uptime();
    const double t = std::clamp((now - m_start) / m_seconds, 0.0, 1.0);
    // Released before the last value is applied, so a fade started from within apply gets a ticker
    // that is not then stopped.
    if (t >= 1)
        m_ticks.release();
    set(t >= 1 ? m_to : m_from + (m_to - m_from) * easeOut(t));
}

void OpacityFade::set(double opacity) {
    m_opacity = opacity;
    if (m_apply)
        m_apply(opacity);
}

} // namespace orbel::vistrel
