/*
 * Moves the overlay panel to the pointer on a repeating scheduler tick. update() runs move() and
 * then onRefresh; move() goes on only when the point differs from m_last, and restarts the tick at
 * the new screen's rate when the point has reached another screen. start() picks the screen and
 * rate before the first update, and stop() drops both the tick and the screen observer.
 */
#include "CursorFollower.h"

#include "OverlayPanel.h"

#include "OrbelCore/ScreenUnderMouse.h"
#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <algorithm>

namespace orbel::presentation {

CursorFollower::CursorFollower(std::unique_ptr<OverlayPanel> panel)
    : pointSource([] { return platform::service<platform::Screens>().pointerLocation(); }),
      m_panel(std::move(panel)) {}

CursorFollower::~CursorFollower() = default;

double CursorFollower::framesPerSecond(const platform::Screen& screen) {
    // A rate of 144 stays 144; a rate below 60, or 0, gives 60.
    return std::max(60, screen.maxRefreshRate);
}

platform::Screen CursorFollower::screenUnder(const QPointF& point) const {
    auto& screens = platform::service<platform::Screens>();
    if (auto under = screens.screenAt(point))
        return *under;
    // Beyond every screen the overlay stays where it is.
    if (m_screen)
        return *m_screen;
    // Reached only while no screen is remembered, as on the first start(); if this finds none
    // either, a default Screen stands in.
    return screenUnderMouse(screens.screens(), screens.mainScreen(), point).value_or(platform::Screen{});
}

void CursorFollower::runAt(const platform::Screen& screen) {
    m_screen = screen;
    m_framesPerSecond = framesPerSecond(screen);
    m_tick = platform::service<platform::Scheduler>().every(platform::Duration(1.0 / m_framesPerSecond),
                                                            [this] { update(); });
}

void CursorFollower::start() {
    if (m_following)
        return;
    m_following = true;
    runAt(screenUnder(pointSource()));
    m_last.reset();
    update();
    m_panel->orderFront();
    m_screenObserver = platform::service<platform::Screens>().observeChanges([this] {
        m_screen = screenUnder(pointSource());
        // Forces a move even if the pointer rests, since the screens around it have changed.
        m_last.reset();
        update();
    });
}

void CursorFollower::stop() {
    if (!m_following)
        return;
    m_following = false;
    m_tick = {};
    m_screenObserver = {};
    m_screen.reset();
    m_panel->orderOut();
}

void CursorFollower::update() {
    if (!m_following)
        return;
    move();
    if (onRefresh)
        onRefresh();
}

void CursorFollower::move() {
    const QPointF point = pointSource();
    if (m_last && *m_last == point)
        return;
    m_last = point;
    const platform::Screen under = screenUnder(point);
    if (!m_screen || under.id != m_screen->id) {
        runAt(under);
        if (onScreenChange)
            onScreenChange(under);
    }
    const QSizeF size = m_panel->size();
    platform::service<platform::OwnWindows>().setFrame(
        m_panel.get(),
        QRectF(point.x() - size.width() / 2, point.y() - size.height() / 2, size.width(), size.height()));
    // m_screen is empty here if onScreenChange called stop().
    if (onMove && m_screen)
        onMove(point, *m_screen);
}

} // namespace orbel::presentation
