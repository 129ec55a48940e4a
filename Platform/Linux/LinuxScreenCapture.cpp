/*
 * Turns the X11 root window into stills, window lists and live streams, converting between the
 * server's pixels and the points the callers use. Public calls start with available(), which
 * creates the grabber on first success; the helpers dereference the connection and the grabber
 * without checking, so they must run after it. A freeze lists the windows, unmaps our own, grabs
 * one picture, maps them again and then splits the picture by display. Display frames go from
 * screen space to Qt points to root pixels on the way in, and window frames take the reverse path
 * on the way out.
 */
#include "LinuxScreenCapture.h"

#include "../CaptureImages.h"
#include "TrayIconWidget.h"
#include "X11Connection.h"
#include "X11FrameStream.h"
#include "X11WindowList.h"
#include "XcbReply.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orbel::platform::linuxbackend {

namespace {
const char* const kNoDisplay = "Nenhuma tela disponível para capturar.";

// X11 works in device pixels; Qt and screen space in points. One scale for the whole desktop,
// the primary display's, as Qt's own X11 scaling assumes.
double desktopScale(const std::vector<CaptureDisplay>& displays) {
    // With no display the scale is 1, so code that divides by it never divides by an empty list's
    // zero.
    return displays.empty() ? 1.0 : displays.front().pixelScale;
}

// Position and size are rounded separately, so neighbours may overlap by a pixel: at scale 1.5, x
// 101 and width 101 both become 152, ending at 304, while a neighbour at x 202 starts at 303.
QRect toPixels(const QRect& points, double scale) {
    return QRect(static_cast<int>(std::lround(points.x() * scale)),
                 static_cast<int>(std::lround(points.y() * scale)),
                 static_cast<int>(std::lround(points.width() * scale)),
                 static_cast<int>(std::lround(points.height() * scale)));
}

QRect toPoints(const QRect& pixels, double scale) {
    return QRect(static_cast<int>(std::lround(pixels.x() / scale)),
                 static_cast<int>(std::lround(pixels.y() / scale)),
                 static_cast<int>(std::lround(pixels.width() / scale)),
                 static_cast<int>(std::lround(pixels.height() / scale)));
}

QRect rootRect(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

// Each display's part of the root window, in its pixels.
std::vector<QRect> pixelAreas(const std::vector<CaptureDisplay>& displays, const Screens& screens) {
    // The result keeps the order of the displays, because freeze() pairs the two lists by index.
    const double scale = desktopScale(displays);
    std::vector<QRect> areas;
    for (const CaptureDisplay& display : displays)
        areas.push_back(toPixels(screens.toQt(display.frame), scale));
    return areas;
}

// An empty list gives an empty rectangle. The cut to the root window matters because X11 refuses
// to read an image that reaches outside it.
QRect coveredArea(const std::vector<QRect>& areas, xcb_connection_t* connection) {
    QRect covered;
    for (const QRect& area : areas)
        covered = covered.united(area);
    return covered.intersected(rootRect(connection));
}

// A part of the grab on recycled memory; outside the grab stays black.
QImage cut(const QImage& grab, const QRect& area, ImageRecycler& images) {
    QImage part = images.take(area.size());
    if (part.isNull())
        return part;
    // `area` is relative to the grab's top-left corner and may stick out of it. Recycled memory
    // can hold an older picture, so it is blackened whenever the copy below won't cover all of it.
    const QRect inside = area.intersected(grab.rect());
    if (inside != area)
        part.fill(Qt::black);
    // Both images must have four bytes per pixel. For an area starting at x -10, `inside` starts
    // at 0 and each row lands 10 pixels, 40 bytes, into the part. An area wholly outside the grab
    // gives an empty `inside`, and no row is copied.
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(part.scanLine(y - area.top()) + (inside.left() - area.left()) * 4,
                    grab.constScanLine(y) + inside.left() * 4, static_cast<std::size_t>(inside.width()) * 4);
    return part;
}
} // namespace

LinuxScreenCapture::LinuxScreenCapture(std::shared_ptr<Screens> screens,
                                       std::shared_ptr<OwnWindows> ownWindows, std::shared_ptr<Log> log,
                                       Options options)
    : m_screens(std::move(screens)), m_ownWindows(std::move(ownWindows)), m_log(std::move(log)),
      m_options(options), m_uncover(options.repaintWait) {}

// Logs a missing connection once per object, however often callers retry. The grabber is kept from
// the first success on, so later captures share its memory and recycled images.
bool LinuxScreenCapture::available() {
    X11Connection* x11 = X11Connection::get();
    if (!x11) {
        if (!m_reported) {
            m_reported = true;
            m_log->error(kProductCategory, "a tela só pode ser capturada numa sessão X11");
        }
        return false;
    }
    if (!m_grabber)
        m_grabber =
            std::make_unique<X11ScreenGrabber>(x11->connection(), x11->root(), m_options.useSharedMemory);
    return true;
}

std::vector<CaptureWindow> LinuxScreenCapture::otherWindows(const std::vector<CaptureDisplay>& displays) {
    const double scale = desktopScale(displays);
    const qint64 ownPid = QCoreApplication::applicationPid();
    std::vector<CaptureWindow> result;
    for (const X11ClientWindow& window : clientWindowsFrontToBack(*X11Connection::get())) {
        // Our own windows are left out by process id; the others keep the front-to-back order.
        if (window.pid == ownPid)
            continue;
        CaptureWindow entry;
        entry.id = window.id;
        entry.pid = window.pid;
        entry.title = window.title;
        entry.frame = m_screens->fromQt(toPoints(window.geometry, scale));
        const QMargins& m = window.frameExtents;
        // The margins stay fractional, unlike the frame, which is rounded to whole points.
        entry.decorations =
            QMarginsF(m.left() / scale, m.top() / scale, m.right() / scale, m.bottom() / scale);
        entry.onScreen = window.shown;
        entry.layer = window.layer;
        entry.opacity = window.opacity;
        result.push_back(entry);
    }
    return result;
}

std::vector<X11Uncover::Window> LinuxScreenCapture::ownWindowsOver(const QRect& area, double scale) {
    X11Connection* x11 = X11Connection::get();
    std::vector<X11Uncover::Window> over;
    for (const OwnWindow& window : m_ownWindows->windows()) {
        // The created check must come before winId() below, which would otherwise make a native
        // window for a widget that has none.
        if (!window.visible || !window.widget || !window.widget->testAttribute(Qt::WA_WState_Created) ||
            isTrayIconWidget(window.widget))
            continue;
        const QRect pixels = toPixels(window.widget->frameGeometry(), scale);
        const auto id = static_cast<xcb_window_t>(window.widget->winId());
        // The server's own map state counts too, so that a window it does not show is not mapped
        // by the restore after the grab.
        if (pixels.intersects(area) && x11->isMapped(id))
            over.push_back(X11Uncover::Window{id, pixels});
    }
    return over;
}

Captured<ShareableContent> LinuxScreenCapture::shareableContent() {
    if (!available())
        return Captured<ShareableContent>::failed(CaptureFailure::noDisplay, kNoDisplay);
    ShareableContent content;
    content.displays = capture::displaysOf(*m_screens);
    content.windows = otherWindows(content.displays);
    return Captured<ShareableContent>::success(std::move(content));
}

void LinuxScreenCapture::prepare() {
    if (!available())
        return;
    const std::vector<CaptureDisplay> displays = capture::displaysOf(*m_screens);
    const std::vector<QRect> areas = pixelAreas(displays, *m_screens);
    const QRect covered = coveredArea(areas, X11Connection::get()->connection());
    // No grab: a full-screen picture here cost the start-up a screen's worth of copying for a
    // picture nobody looks at. The segment is made and paged in; the first freeze takes the rest.
    m_grabber->reserve(covered);
}

Captured<FrozenScreens> LinuxScreenCapture::freeze(const FreezeOptions& options) {
    if (!available())
        return Captured<FrozenScreens>::failed(CaptureFailure::noDisplay, kNoDisplay);
    xcb_connection_t* connection = X11Connection::get()->connection();
    FrozenScreens frozen;
    std::vector<CaptureDisplay> displays = capture::displaysOf(*m_screens);
    if (displays.empty())
        return Captured<FrozenScreens>::failed(CaptureFailure::noDisplay, kNoDisplay);
    const double scale = desktopScale(displays);
    frozen.windows = otherWindows(displays);

    const std::vector<QRect> areas = pixelAreas(displays, *m_screens);
    const QRect covered = coveredArea(areas, connection);

    // Unmapped straight at the server: hiding through Qt would tell our observers they closed.
    const std::vector<X11Uncover::Window> hidden = ownWindowsOver(covered, scale);
    std::vector<xcb_window_t> hiddenIds;
    for (const X11Uncover::Window& window : hidden)
        hiddenIds.push_back(window.id);
    // Read while our windows are still mapped, since unmapping them loses their place in the
    // order. With nothing to hide, the server is not asked.
    const std::vector<xcb_window_t> stacking =
        hidden.empty() ? std::vector<xcb_window_t>{} : X11Connection::get()->clientStacking();
    m_uncover.unmapAndAwaitRepaint(hidden, covered);
    std::optional<QImage> root = m_grabber->grabInPlace(covered);
    std::optional<X11ScreenGrabber::Cursor> cursor;
    if (options.includeCursor)
        cursor = m_grabber->cursor();
    // Back as they were: the window the user had active stays active and on top.
    X11Connection::get()->mapAgainInPlace(hiddenIds, stacking);
    // Checked only after the windows are mapped again, so a failed grab does not leave them
    // hidden.
    if (!root)
        return Captured<FrozenScreens>::failed(CaptureFailure::failed,
                                               "Não foi possível ler a imagem da tela.");

    // A single display that reaches past the root window differs from `covered` and takes the
    // other branch, where the missing part turns black.
    if (displays.size() == 1 && areas.front() == covered) {
        // The usual single display takes the grab as it is: no copy, and drawing the cursor
        // into it does not copy it either.
        frozen.displays.push_back(DisplayStill{displays.front(), std::move(*root)});
    } else {
        // The grab's first pixel is the top-left of `covered`, not of the root window: if
        // `covered` starts at (0, 200), a display at (1920, 200) is cut from (1920, 0).
        for (std::size_t i = 0; i < displays.size(); ++i)
            frozen.displays.push_back(DisplayStill{
                displays[i], cut(*root, areas[i].translated(-covered.topLeft()), m_grabber->images())});
    }
    if (cursor) {
        // The grabber reports the pointer in root pixels, so it takes the same way back to screen
        // space as the window frames.
        const QPoint pointer(static_cast<int>(std::lround(cursor->position.x() / scale)),
                             static_cast<int>(std::lround(cursor->position.y() / scale)));
        capture::drawCursor(frozen.displays, {cursor->image, cursor->hotspot, m_screens->fromQt(pointer)});
    }
    return Captured<FrozenScreens>::success(std::move(frozen));
}

Captured<std::shared_ptr<FrameStream>>
LinuxScreenCapture::startStream(const StreamOptions& options, std::shared_ptr<SerialQueue> queue,
                                std::function<void(const StreamFrame&)> sink) {
    using Result = Captured<std::shared_ptr<FrameStream>>;
    if (!available())
        return Result::failed(CaptureFailure::noDisplay, kNoDisplay);
    const std::vector<CaptureDisplay> displays = capture::displaysOf(*m_screens);
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [&](const CaptureDisplay& d) { return d.id == options.displayId; });
    // An unknown display id and an empty picture size are both answered as a missing display,
    // before any stream exists.
    if (display == displays.end() || options.pixelSize.isEmpty())
        return Result::failed(CaptureFailure::noDisplay, kNoDisplay);
    const double scale = desktopScale(displays);
    // The requested rectangle is relative to its display, in points. The sum is scaled and rounded
    // once: a display at 1280 plus 10.5 at scale 1.5 gives 1935.75, so pixel 1936. The size comes
    // from the caller's pixel size, not from the rectangle.
    const QPointF origin = QPointF(m_screens->toQt(display->frame).topLeft()) + options.rect.topLeft();
    X11FrameStream::Geometry geometry;
    geometry.area = QRect(QPoint(static_cast<int>(std::lround(origin.x() * scale)),
                                 static_cast<int>(std::lround(origin.y() * scale))),
                          options.pixelSize);
    geometry.pixelSize = options.pixelSize;
    geometry.scale = scale;
    auto stream =
        std::make_shared<X11FrameStream>(geometry, options, m_ownWindows, std::move(queue), std::move(sink));
    // The stream is handed out only once it has started, so a caller never receives one that
    // failed to.
    if (!stream->start())
        return Result::failed(CaptureFailure::failed, "Não foi possível ler a imagem da tela.");
    return Result::success(stream);
}

} // namespace orbel::platform::linuxbackend
