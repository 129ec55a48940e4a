#pragma once

#include "XcbClient.h"

#include <QRect>

#include <optional>

namespace orbel::bench {

// Another client of the X server with an ordinary window of its own, for timing from outside
// how fast a window is put into place: it types through XTest and follows the window's frame,
// the window manager's decorations included, as the window manager moves it.
class FrameWatcher : public XcbClient {
public:
    FrameWatcher();

    // The window the running window manager names itself on (_NET_SUPPORTING_WM_CHECK).
    xcb_window_t windowManager();
    // Maps a window named `title` and waits until the window manager has framed and focused it.
    bool openWindow(const char* title, std::chrono::milliseconds timeout);
    // The window's frame in root coordinates, decorations included.
    std::optional<QRect> frame();
    // Milliseconds from `from` until the frame is `target`; nullopt when it is not within `timeout`.
    std::optional<double> waitForFrame(const QRect& target, Clock::time_point from,
                                       std::chrono::milliseconds timeout);

private:
    xcb_window_t topLevelOf(xcb_window_t window);

    xcb_window_t m_window = XCB_WINDOW_NONE;
    xcb_atom_t m_frameExtents = XCB_ATOM_NONE;
};

} // namespace orbel::bench
