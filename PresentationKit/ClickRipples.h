#pragma once

#include "Platform/Handle.h"

#include <QPointF>

#include <memory>
#include <vector>

namespace orbel::presentation {

class RipplePanel;

// A short ring that grows and fades where the mouse was clicked: yellow for the left button,
// blue for the right. Each ripple has a small panel of its own for half a second; idle panels
// are kept for the next clicks, at most six, so rapid clicking makes no window per click.
class ClickRipples {
public:
    static constexpr int kSide = 76;
    static constexpr double kAnimationSeconds = 0.45;
    static constexpr double kBusySeconds = 0.5;
    static constexpr std::size_t kPoolLimit = 6;

    ClickRipples();
    ~ClickRipples();

    // A ripple centred on the point (screen space).
    void show(const QPointF& at, bool right);

    std::size_t busyCount() const { return m_busy.size(); }
    std::size_t idleCount() const { return m_pool.size(); }
    // Panels made since the start, for telling reuse from new windows.
    int panelsMade() const { return m_made; }

private:
    struct Busy {
        std::unique_ptr<RipplePanel> panel;
        double startedAt = 0;
        platform::Handle frames;
        platform::Handle done;
    };
    void finish(RipplePanel* panel);

    std::vector<std::unique_ptr<RipplePanel>> m_pool;
    std::vector<Busy> m_busy;
    int m_made = 0;
};

} // namespace orbel::presentation
