/*
 * Captures an area of the screen at a fixed rate on a thread of its own and leaves this process's
 * windows out of the picture. The main thread records where those windows are and which part is in
 * focus; the capture thread copies both under m_mutex at the start of each frame. A focused frame
 * is read from the compositor's window contents if possible; otherwise the screen is grabbed and
 * the spots under our windows are filled from what was last seen there. Finished frames go to the
 * sink through m_handOff. stop joins the thread before closing that hand-off.
 */
#include "X11FrameStream.h"

#include "HeapTrim.h"
#include "LastSeenPixels.h"
#include "TrayIconWidget.h"
#include "X11CompositedArea.h"
#include "X11ScreenGrabber.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cmath>

namespace orbel::platform::linuxbackend {

namespace {
using Clock = std::chrono::steady_clock;

double secondsOf(Clock::time_point time) {
    // The same monotonic clock as the Scheduler's uptime.
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Position and size are rounded separately, halves away from zero: at a scale of 1.5, an x of 3
// becomes 5 and a width of 5 becomes 8.
QRect scaled(const QRect& rect, double scale) {
    return QRect(static_cast<int>(std::lround(rect.x() * scale)),
                 static_cast<int>(std::lround(rect.y() * scale)),
                 static_cast<int>(std::lround(rect.width() * scale)),
                 static_cast<int>(std::lround(rect.height() * scale)));
}

// Calls back when any top-level widget shows, moves, resizes or hides.
class WindowWatcher : public QObject {
public:
    explicit WindowWatcher(std::function<void()> changed) : m_changed(std::move(changed)) {}

protected:
    // Installed on the application object, so it sees the events of all its objects and has to
    // pick out top-level widgets itself. Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                m_changed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};

// Stops at the last screen if `number` is too large, so the iterator does not run past the list.
const xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && it.rem > 1; ++i)
        xcb_screen_next(&it);
    return it.data;
}
} // namespace

X11FrameStream::X11FrameStream(Geometry geometry, const StreamOptions& options,
                               std::shared_ptr<OwnWindows> ownWindows, std::shared_ptr<SerialQueue> queue,
                               std::function<void(const StreamFrame&)> sink)
    : m_geometry(geometry), m_interval(1.0 / (options.framesPerSecond > 0 ? options.framesPerSecond : 30)),
      m_showsCursor(options.showsCursor), m_ownWindows(std::move(ownWindows)),
      m_handOff(std::move(queue), std::move(sink), options.queueDepth) {}

X11FrameStream::~X11FrameStream() {
    // The thread uses this object's members, so it has to be finished before they are destroyed.
    stop();
    // What the frames left behind (their bookkeeping, the painting's scratch memory) is handed back
    // once the frames already on their way to the main thread are gone too.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { trimHeapInBackground(); }, Qt::QueuedConnection);
}

bool X11FrameStream::start() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    // Done before the thread starts, so that the first frame already knows which windows to leave
    // out. It reads widgets, so start belongs on the main thread.
    noteOwnWindows();
    m_ownWindowsWatcher = std::make_unique<WindowWatcher>([this] { noteOwnWindows(); });
    QCoreApplication::instance()->installEventFilter(m_ownWindowsWatcher.get());
    // From here the connection belongs to the thread, which closes it when run returns; nothing
    // else uses it.
    m_thread = std::thread([this, connection, screenNumber] {
        run(connection, screenNumber);
        xcb_disconnect(connection);
    });
    return true;
}

void X11FrameStream::stop() {
    {
        // Set under the lock so that the change cannot fall between the thread's check of
        // m_stopping and its going to sleep, where the wake-up would be lost.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, when no further frame can be delivered.
    m_handOff.close();
}

// `rect` is relative to the captured area in unscaled units; m_focus is in root pixels. With a
// scale of 2 and an area starting at (100, 0), a rect at (10, 10) of 100 by 50 becomes (120, 20)
// of 200 by 100, cut to the area. An empty rect, or one wholly outside, leaves m_focus empty,
// which means whole frames.
void X11FrameStream::focus(const QRectF& rect) {
    QRect pixels;
    if (!rect.isEmpty()) {
        const QRectF scaledRect(rect.x() * m_geometry.scale, rect.y() * m_geometry.scale,
                                rect.width() * m_geometry.scale, rect.height() * m_geometry.scale);
        pixels =
            scaledRect.toAlignedRect().translated(m_geometry.area.topLeft()).intersected(m_geometry.area);
    }
    std::lock_guard lock(m_mutex);
    m_focus = pixels;
}

// Gathers the region and frames without the lock and holds it only to store them, so the capture
// thread is hardly kept waiting. Tray icon widgets are passed over and stay in the picture.
void X11FrameStream::noteOwnWindows() {
    QRegion region;
    std::vector<QRect> frames;
    for (const OwnWindow& window : m_ownWindows->windows()) {
        if (!window.visible || !window.widget || isTrayIconWidget(window.widget))
            continue;
        const QWidget* widget = window.widget;
        QRegion shown;
        if (widget->mask().isEmpty()) {
            shown = scaled(widget->frameGeometry(), m_geometry.scale);
        } else {
            // A mask is given relative to its widget, so each part is moved to the widget's screen
            // position before scaling. An unmasked window counts with its whole frame, decorations
            // included.
            for (const QRect& part : widget->mask())
                shown += scaled(part.translated(widget->geometry().topLeft()), m_geometry.scale);
        }
        region += shown;
        frames.push_back(shown.boundingRect());
    }
    std::lock_guard lock(m_mutex);
    m_ownRegion = region;
    m_ownFrames = std::move(frames);
}

QRegion X11FrameStream::ownRegion() {
    std::lock_guard lock(m_mutex);
    return m_ownRegion;
}

void X11FrameStream::run(xcb_connection_t* connection, int screenNumber) {
    const xcb_screen_t* screen = screenOf(connection, screenNumber);
    const QRect rootArea(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    X11ScreenGrabber grabber(connection, screen->root, true);
    X11CompositedArea composited(connection, screen->root, screenNumber);
    const QRect area = m_geometry.area.intersected(rootArea);
    // Where the clipped area lies within the requested one. If the request starts 100 pixels left
    // of the screen, the offset is (100, 0) and the strip before it has no screen content.
    const QPoint offset = area.topLeft() - m_geometry.area.topLeft();
    const bool exact = area.size() == m_geometry.pixelSize;
    const auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_interval));
    // The area as last seen without our windows, whose pixels fill in where ours cover it.
    LastSeenPixels seen(area);
    // The first grab sets up the shared memory and touches the picture's pages, which takes
    // longer than a frame; done before the clock starts, it costs no frame of the movie.
    if (!area.isEmpty())
        grabber.grab(area);
    Clock::time_point due = Clock::now();
    for (;;) {
        QRegion own;
        std::vector<QRect> ownFrames;
        QRect focus;
        {
            std::unique_lock lock(m_mutex);
            // Waits for the frame's slot, but returns true as soon as a stop is asked for; a
            // timeout returns false and the frame is taken.
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
                return;
            own = m_ownRegion;
            ownFrames = m_ownFrames;
            // The requested area may reach past the screen, and so may the focus, which is cut
            // here to pixels that exist.
            focus = m_focus.intersected(rootArea);
        }
        // Taken before the reading, so the time stamp does not include how long the grab lasted.
        const Clock::time_point takenAt = Clock::now();
        // nullopt, for instance when no compositing manager runs, leads on to the ordinary grab
        // below.
        std::optional<QImage> focused = focus.isEmpty() ? std::nullopt : composited.read(focus);
        if (focused) {
            drawCursor(grabber, *focused, focus.topLeft());
            m_handOff.deliver(StreamFrame{std::move(*focused), secondsOf(takenAt),
                                          focus.translated(-m_geometry.area.topLeft())});
            // What the whole area held is stale from here on.
            seen.forget();
            due = nextSlot(due, interval);
            continue;
        }
        // A focused frame reads only around the focus once the whole area has been seen.
        const QRect read =
            focus.isEmpty() || seen.empty() ? area : LastSeenPixels::reachAround(focus, ownFrames, area);
        std::optional<QImage> grabbed = read.isEmpty() ? std::nullopt : grabber.grab(read);
        if (!grabbed) {
            // An area wholly off the screen has nothing to read and ends up here too, so each of
            // its slots counts as late.
            ++m_late;
            due = nextSlot(due, interval);
            continue;
        }
        // A window of ours that showed during the grab may be in it.
        seen.takeIn(std::move(*grabbed), read, own.united(ownRegion()));
        if (!focus.isEmpty()) {
            QImage frame = seen.picture(focus, grabber.images().take(focus.size()));
            drawCursor(grabber, frame, focus.topLeft());
            m_handOff.deliver(
                StreamFrame{std::move(frame), secondsOf(takenAt), focus.translated(-m_geometry.area.topLeft())});
        } else {
            QImage frame = seen.picture(area);
            // The frame must have the promised size even where the area leaves the screen; the
            // part outside stays black.
            if (!exact) {
                QImage padded(m_geometry.pixelSize, QImage::Format_RGB32);
                padded.fill(Qt::black);
                // The temporary painter ends with this statement, so `padded` is no longer being
                // painted on when it is moved from.
                QPainter(&padded).drawImage(offset, frame);
                frame = std::move(padded);
            }
            // The origin is the requested area's corner, not the clipped one's, since the padded
            // frame starts there.
            drawCursor(grabber, frame, m_geometry.area.topLeft());
            m_handOff.deliver(StreamFrame{std::move(frame), secondsOf(takenAt), {}});
        }
        due = nextSlot(due, interval);
    }
}

void X11FrameStream::drawCursor(X11ScreenGrabber& grabber, QImage& frame, const QPoint& origin) {
    if (!m_showsCursor)
        return;
    // The hotspot is the point of the image that sits on the pointer's position. A pointer at
    // (500, 300) with hotspot (4, 4) in a frame starting at (400, 200) puts the image at (96, 96).
    if (auto cursor = grabber.cursor())
        QPainter(&frame).drawImage(cursor->position - cursor->hotspot - origin, cursor->image);
}

// Slots stay on the grid of the first due time, so small delays do not add up. With an interval of
// 40 ms, a slot at 0 and the clock at 100, the next due is 40; (100 - 40) / 40 + 1 gives 2 missed
// slots, and the frame after is due at 120.
Clock::time_point X11FrameStream::nextSlot(Clock::time_point due, Clock::duration interval) {
    due += interval;
    const Clock::time_point now = Clock::now();
    if (due < now) {
        // Slots that passed while grabbing are skipped, not caught up in a burst.
        const auto missed = (now - due) / interval + 1;
        m_late += static_cast<int>(missed);
        due += missed * interval;
    }
    return due;
}

} // namespace orbel::platform::linuxbackend
