#pragma once

#include <QImage>
#include <QMarginsF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orbel::platform {

// A display that can be captured: its Screens id, frame (screen space: points, y up) and pixels
// per point.
struct CaptureDisplay {
    QString id;
    QRectF frame;
    double pixelScale = 1.0;
};

// Another application's window that can be captured. Frames are in screen space.
struct CaptureWindow {
    quint64 id = 0;
    qint64 pid = 0;
    QString title;
    // The application's own content, without what the window manager draws around it.
    QRectF frame;
    // The window manager's title bar and borders around `frame`, in points.
    QMarginsF decorations;
    bool onScreen = true;
    // 0 for ordinary application windows; the desktop, panels, docks and notifications answer
    // other layers.
    int layer = 0;
    // How opaque the window asks to be drawn, when it says.
    std::optional<double> opacity;

    // The frame with the window manager's decorations around it. In screen space a window's
    // title bar lies above it, so the top margin raises the top edge.
    QRectF outerFrame() const {
        const QMarginsF& m = decorations;
        return QRectF(frame.x() - m.left(), frame.y() - m.bottom(), frame.width() + m.left() + m.right(),
                      frame.height() + m.top() + m.bottom());
    }
};

struct ShareableContent {
    std::vector<CaptureDisplay> displays;
    // Front to back; our own windows are never among them.
    std::vector<CaptureWindow> windows;
};

// One display as it was frozen. The image covers the display's frame at its pixel scale, its
// origin at the display's top-left corner.
struct DisplayStill {
    CaptureDisplay display;
    QImage image;
};

// Every display frozen at one moment, with the windows as they stood then.
struct FrozenScreens {
    std::vector<DisplayStill> displays;
    std::vector<CaptureWindow> windows;
};

struct WindowStill {
    QImage image;
    double pixelScale = 1.0;
    // What the image shows, in screen space: the window's frame cut to its display and aligned
    // to whole pixels.
    QRectF frame;
};

enum class CaptureFailure { notPermitted, noDisplay, windowGone, failed };

// The value of a capture, or why there is none; `message` is fit to show the user.
template <typename T> struct Captured {
    std::optional<T> value;
    CaptureFailure failure = CaptureFailure::failed;
    QString message;

    static Captured success(T value) { return Captured{std::move(value), CaptureFailure::failed, {}}; }
    static Captured failed(CaptureFailure failure, QString message) {
        return Captured{std::nullopt, failure, std::move(message)};
    }
    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    const T* operator->() const { return &*value; }
};

struct FreezeOptions {
    // Draws the pointer's cursor into the still of the display it is on.
    bool includeCursor = false;
};

struct WindowStillOptions {
    // Takes the window manager's title bar and borders along.
    bool includeDecorations = false;
};

// One picture of a live stream and when it was taken (monotonic seconds, the Scheduler's uptime).
struct StreamFrame {
    // RGB32 (BGRA in memory), the stream's pixel size or, in a focused stream, its focus.
    QImage image;
    double time = 0;
    // Where the image lies in the stream's pixels; empty for the whole stream.
    QRect area{};
};

struct StreamOptions {
    QString displayId;
    // Display-local points: origin at the display's top-left corner, y down.
    QRectF rect;
    // The frames' size; the area is read at the display's pixel scale from the rectangle's
    // top-left corner.
    QSize pixelSize;
    double framesPerSecond = 30;
    // Draws the pointer's cursor where it is.
    bool showsCursor = true;
    // Frames handed to the queue and not yet taken; a frame beyond that many is dropped.
    int queueDepth = 6;
};

// A running stream of frames. Our own windows are never in it.
class FrameStream {
public:
    virtual ~FrameStream() = default;
    // No frame is handed over once it returns; it may wait for a grab in progress.
    virtual void stop() = 0;
    // Only `rect` (stream-local points, as StreamOptions::rect) is looked at from now on: a stream
    // that can read less than its whole area then reads only that part, its frames saying where
    // they lie. An empty rectangle asks for the whole area again.
    virtual void focus(const QRectF& rect) { (void)rect; }
    // Frames that missed their time or found the queue full.
    virtual int droppedFrames() const = 0;
};

class SerialQueue;

// Still pictures of the screens. Whether capturing is allowed at all is the Permissions
// service's screen-capture grant; a capture without it fails with `notPermitted`.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // The displays, in Screens order, and the other applications' windows that can be captured.
    virtual Captured<ShareableContent> shareableContent() = 0;
    // Readies what a freeze of today's displays needs (its buffers, their memory touched), so
    // that the first freeze costs no more than the later ones. Nothing is delivered.
    virtual void prepare() = 0;
    // Every display at one moment, in Screens order, without any window of ours.
    virtual Captured<FrozenScreens> freeze(const FreezeOptions& options) = 0;
    // Starts grabbing an area of one display at a steady pace, off the main thread; each frame
    // runs `sink` on `queue`, in order.
    virtual Captured<std::shared_ptr<FrameStream>>
    startStream(const StreamOptions& options, std::shared_ptr<SerialQueue> queue,
                std::function<void(const StreamFrame&)> sink) = 0;

    // One window as it was frozen: cut from the still of the display showing most of it and
    // kept to that display. A window that was not listed at the freeze is `windowGone`.
    Captured<WindowStill> windowStill(const FrozenScreens& frozen, quint64 windowId,
                                      const WindowStillOptions& options) const;
};

} // namespace orbel::platform
