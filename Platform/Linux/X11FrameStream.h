#pragma once

#include "../OwnWindows.h"
#include "../ScreenCapture.h"
#include "../Shared/FrameHandOff.h"

#include <QRect>

#include <QObject>
#include <QRegion>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orbel::platform::linuxbackend {

class X11ScreenGrabber;

// Grabs an area of the root window at a steady pace on a thread of its own, through a
// connection of its own (MIT-SHM where the server offers it), with the XFixes cursor drawn at
// the pointer. Our windows cannot be unmapped for every frame, so where one of them covers the
// area the stream keeps the pixels it last saw there without it (black where it saw none); the
// main thread tells the grabbing thread where our windows are. Once focused it hands over only
// the focus: while a compositing manager runs, put together from the other windows' own contents
// (`X11CompositedArea`), so what lies under our windows shows as it is now; else read from the
// root around the focus and our windows over it (`LastSeenPixels`), the whole area once first.
class X11FrameStream : public FrameStream {
public:
    struct Geometry {
        // The area in root pixels, and the frames' size (drawn from its top-left corner).
        QRect area;
        QSize pixelSize;
        // Root pixels per Qt point, for our windows' places.
        double scale = 1.0;
    };

    X11FrameStream(Geometry geometry, const StreamOptions& options, std::shared_ptr<OwnWindows> ownWindows,
                   std::shared_ptr<SerialQueue> queue, std::function<void(const StreamFrame&)> sink);
    ~X11FrameStream() override;

    // False when no connection to the server could be made.
    bool start();
    void stop() override;
    void focus(const QRectF& rect) override;
    int droppedFrames() const override { return m_handOff.dropped() + m_late.load(); }

private:
    using Clock = std::chrono::steady_clock;

    void run(xcb_connection_t* connection, int screenNumber);
    // The pointer's cursor over a frame whose top-left corner lies at `origin` (root pixels).
    void drawCursor(X11ScreenGrabber& grabber, QImage& frame, const QPoint& origin);
    // The slot after `due`, skipping (and counting) those that passed meanwhile.
    Clock::time_point nextSlot(Clock::time_point due, Clock::duration interval);
    // Main thread: where our showing windows are, in root pixels.
    void noteOwnWindows();
    QRegion ownRegion();

    Geometry m_geometry;
    double m_interval;
    bool m_showsCursor;
    std::shared_ptr<OwnWindows> m_ownWindows;
    FrameHandOff m_handOff;
    std::atomic<int> m_late{0};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QRegion m_ownRegion;
    // Each showing window of ours: the bounding rectangle of its part of the region.
    std::vector<QRect> m_ownFrames;
    // Root pixels; empty reads the whole area.
    QRect m_focus;

    // Watches our windows' show, move, resize and hide events.
    std::unique_ptr<QObject> m_ownWindowsWatcher;
    std::thread m_thread;
};

} // namespace orbel::platform::linuxbackend
