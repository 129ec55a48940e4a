#pragma once

#include "Platform/Handle.h"
#include "Platform/Screens.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace orbel::presentation {

class OverlayPanel;

// Keeps an overlay centred on the pointer: once per display refresh (at the refresh rate of the
// screen under it, at least 60 a second) it reads the pointer and, only when it moved, moves the
// overlay there. Screen changes are told before the move that crosses them.
class CursorFollower {
public:
    // Takes the overlay; its owner sizes and draws it.
    explicit CursorFollower(std::unique_ptr<OverlayPanel> panel);
    ~CursorFollower();

    // Called after every move with the pointer and the screen it is on.
    std::function<void(const QPointF&, const platform::Screen&)> onMove;
    // Called when the pointer reaches another screen.
    std::function<void(const platform::Screen&)> onScreenChange;
    // Called at every refresh, after the move if there was one: an overlay whose picture
    // changes also between moves draws it here, once a refresh whatever changed.
    std::function<void()> onRefresh;
    // Where the overlay should be, in screen space; the pointer by default.
    std::function<QPointF()> pointSource;

    // Does nothing while following.
    void start();
    void stop();
    bool isFollowing() const { return m_following; }
    // One refresh: moves the overlay when the point moved, then tells `onRefresh`.
    void update();

    OverlayPanel* panel() const { return m_panel.get(); }
    const std::optional<platform::Screen>& screen() const { return m_screen; }
    double framesPerSecond() const { return m_framesPerSecond; }
    // Refreshes a second for a screen: its own rate, at least 60.
    static double framesPerSecond(const platform::Screen& screen);

private:
    platform::Screen screenUnder(const QPointF& point) const;
    void runAt(const platform::Screen& screen);
    void move();

    std::unique_ptr<OverlayPanel> m_panel;
    bool m_following = false;
    std::optional<QPointF> m_last;
    std::optional<platform::Screen> m_screen;
    double m_framesPerSecond = 60;
    platform::Handle m_tick;
    platform::Handle m_screenObserver;
};

} // namespace orbel::presentation
