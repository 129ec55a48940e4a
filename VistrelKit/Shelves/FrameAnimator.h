#pragma once

#include "Platform/Handle.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <map>

namespace orbel::vistrel {

// Slides our windows to new frames on the platform's clock, easing out; frames are in screen
// space. Ticks only while something moves.
class FrameAnimator {
public:
    static constexpr double kTicksPerSecond = 60;

    // Moves the window from where it is now to `target` in `seconds`; a later call for the same
    // window takes over from wherever the window then is; one already at or heading for `target`
    // goes on as it is.
    void animate(QWidget* window, const QRectF& target, double seconds);
    // Puts the window at `target` at once, ending its animation.
    void place(QWidget* window, const QRectF& target);
    // Ends the window's animation where it is.
    void stop(QWidget* window) { m_running.erase(window); }
    bool isAnimating(QWidget* window) const { return m_running.contains(window); }

private:
    void tick();

    struct Slide {
        QPointer<QWidget> window;
        QRectF from;
        QRectF to;
        double start = 0;
        double seconds = 0;
    };
    std::map<QWidget*, Slide> m_running;
    platform::Handle m_ticks;
};

} // namespace orbel::vistrel
