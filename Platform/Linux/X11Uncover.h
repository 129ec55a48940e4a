#pragma once

#include <QRect>
#include <QRegion>

#include <xcb/xcb.h>

#include <chrono>
#include <vector>

namespace orbel::platform::linuxbackend {

// Takes windows off the screen for a grab of what lies under them, and waits until that has been
// drawn again: where the server paints a window's background it is there at once; where a client
// asked to hear of exposures, its repaint is watched for (DAMAGE on the root window, on a
// connection of our own, so Qt's event reading stays untouched), for at most `longest`. Without
// the extension it waits `longest` whole.
class X11Uncover {
public:
    struct Window {
        xcb_window_t id = 0;
        // Where it lies, in root pixels.
        QRect area;
    };

    explicit X11Uncover(std::chrono::milliseconds longest) : m_longest(longest) {}
    ~X11Uncover();
    X11Uncover(const X11Uncover&) = delete;
    X11Uncover& operator=(const X11Uncover&) = delete;

    // Unmaps `windows` and returns once the part of `area` they covered is drawn again.
    void unmapAndAwaitRepaint(const std::vector<Window>& windows, const QRect& area);

private:
    bool connect();
    // Of `area` (root pixels, within `window`, whose origin lies at `origin`), the part a client
    // repaints itself when it is uncovered: each part goes to the front-most window there.
    QRegion repaintedByClients(xcb_window_t window, const QRegion& area, QPoint origin, bool listens);
    void awaitDamage(QRegion pending, std::uint32_t sinceSequence);

    std::chrono::milliseconds m_longest;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    bool m_tried = false;
};

} // namespace orbel::platform::linuxbackend
