#pragma once

#include "Platform/Handle.h"

#include <functional>

namespace orbel::vistrel {

// An opacity between 0 and 1 that fades on the platform's clock, easing out, and hands each new
// value to `apply`. Ticks only while it changes.
class OpacityFade {
public:
    static constexpr double kTicksPerSecond = 60;

    explicit OpacityFade(std::function<void(double opacity)> apply, double opacity = 0);

    // Heads for `target` in `seconds`, from wherever it is now; no time goes at once.
    void fadeTo(double target, double seconds);
    double opacity() const { return m_opacity; }
    double target() const { return m_to; }

private:
    void tick();
    void set(double opacity);

    std::function<void(double)> m_apply;
    double m_opacity;
    double m_from = 0;
    double m_to = 0;
    double m_start = 0;
    double m_seconds = 0;
    platform::Handle m_ticks;
};

} // namespace orbel::vistrel
