#pragma once

#include "X11Connection.h"

#include <QMargins>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// A managed window as the X server and the window manager describe it, in root pixels.
struct X11ClientWindow {
    xcb_window_t id = 0;
    qint64 pid = 0;
    QString title;
    // The client's own area, without the window manager's frame.
    QRect geometry;
    // The window manager's frame around it (_NET_FRAME_EXTENTS).
    QMargins frameExtents;
    // Mapped and not minimised (windows on other desktops are unmapped by the manager).
    bool shown = false;
    // 0 for application windows; the desktop, panels and notifications sit on other layers.
    int layer = 0;
    // _NET_WM_WINDOW_OPACITY as a fraction, when the window sets it.
    std::optional<double> opacity;
};

// One client window; none when it is gone.
std::optional<X11ClientWindow> describeClientWindow(X11Connection& x11, xcb_window_t window);

// The window manager's client windows, front to back.
std::vector<X11ClientWindow> clientWindowsFrontToBack(X11Connection& x11);

// Where the shown panels (_NET_WM_WINDOW_TYPE_DOCK) lie, in root pixels.
std::vector<QRect> shownDockFrames(X11Connection& x11);

} // namespace orbel::platform::linuxbackend
