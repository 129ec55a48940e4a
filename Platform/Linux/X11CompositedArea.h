#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <optional>
#include <unordered_map>

namespace orbel::platform::linuxbackend {

// An area of the screen put together from the other programs' windows' own contents, as a
// compositing manager draws it: the desktop's root pixmap, then every mapped top-level window
// bottom to top, each read from the pixmap the compositor redirects it to (Composite's
// NameWindowPixmap), cut to its shape and drawn as opaque as it asks (_NET_WM_WINDOW_OPACITY). The windows of
// this process (their _NET_WM_PID, or their client's inside a window manager's frame) are left out, so what
// lies under them shows as it is now. Only the area is read, never the whole screen. Without a compositing
// manager the windows are not redirected and there is nothing to read this way: `compositorRuns` says so.
class X11CompositedArea {
public:
    X11CompositedArea(xcb_connection_t* connection, xcb_window_t root, int screenNumber);
    X11CompositedArea(const X11CompositedArea&) = delete;
    X11CompositedArea& operator=(const X11CompositedArea&) = delete;

    // Whether a compositing manager owns _NET_WM_CM_S<screen>, as of the last read or check.
    bool compositorRuns();
    // The area (root pixels) as RGB32; nullopt when no compositing manager runs or the server
    // does not answer.
    std::optional<QImage> read(const QRect& area);

private:
    bool ours(xcb_window_t window);
    bool holdsOurPid(xcb_window_t window, int depth);
    void paintRootPixmap(QImage& image, const QRect& area);
    void dropErrors();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_compositorSelection = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    xcb_atom_t m_rootPixmapAtom = XCB_NONE;
    xcb_atom_t m_opacityAtom = XCB_NONE;
    bool m_compositorRuns = false;
    bool m_compositeAvailable = false;
    bool m_shapeAvailable = false;
    // Whether each top-level window seen is ours; forgotten once it leaves the tree.
    std::unordered_map<xcb_window_t, bool> m_ours;
};

} // namespace orbel::platform::linuxbackend
