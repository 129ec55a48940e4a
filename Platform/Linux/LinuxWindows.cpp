/*
 * Finds, measures and moves other applications' windows through the shared X connection, by asking
 * the window manager with EWMH requests. Callers work in coordinates whose origin is the primary
 * screen's top-left corner and in frames that include the decorations; both are converted to root
 * coordinates and client sizes on the way out, and back on the way in. Without an X session,
 * queries give an empty or neutral answer and changes do nothing. A maximised window must first be
 * let go, so placing it is finished later in a callback. Closed windows are found by comparing
 * successive client lists.
 */
#include "LinuxWindows.h"

#include "ClientListWatcher.h"
#include "MaximizedRelease.h"
#include "PixelEdges.h"
#include "X11Connection.h"
#include "X11WindowList.h"
#include "XcbReply.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace orbel::platform::linuxbackend {

LinuxWindows::LinuxWindows(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

LinuxWindows::~LinuxWindows() = default;

// Queried again on each call, but the log line is written only once per object.
bool LinuxWindows::available() const {
    if (X11Connection::get())
        return true;
    if (!m_reported) {
        m_reported = true;
        m_log->info(kProductCategory, "janelas de outros aplicativos só podem ser lidas numa sessão X11");
    }
    return false;
}

std::optional<qint64> LinuxWindows::frontmostApplicationPid() const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    const auto window = x11->activeWindow();
    if (!window)
        return std::nullopt;
    return x11->windowPid(*window);
}

// For the focused role, gives no answer when the active window belongs to another process. No
// answer means that no window was found, while false means one was found and is not full screen.
std::optional<bool> LinuxWindows::isFullScreen(qint64 pid, AppWindowRole role) const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    std::optional<xcb_window_t> window;
    if (role == AppWindowRole::focused) {
        const auto active = x11->activeWindow();
        if (active && x11->windowPid(*active) == pid)
            window = active;
    } else {
        // The application's topmost window.
        const auto stacking = x11->clientStacking();
        // The stacking list runs from bottom to top, so the first match from its end is the
        // topmost.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            if (x11->windowPid(*it) == pid) {
                window = *it;
                break;
            }
        }
    }
    if (!window)
        return std::nullopt;
    const auto states = x11->windowStates(*window);
    return std::find(states.begin(), states.end(), x11->ewmh()->_NET_WM_STATE_FULLSCREEN) != states.end();
}

// Doesn't ask whether the window is mapped, unlike the fallback in focusedWindow().
bool LinuxWindows::processHasWindow(qint64 pid) const {
    if (!available())
        return false;
    X11Connection* x11 = X11Connection::get();
    const auto stacking = x11->clientStacking();
    return std::any_of(stacking.begin(), stacking.end(),
                       [&](xcb_window_t window) { return x11->windowPid(window) == pid; });
}

// Added to go from the caller's coordinates to root ones and subtracted to come back. With the
// primary screen to the right of one 1920 pixels wide, the origin is (1920, 0) and the caller's
// (10, 20) is (1930, 20) on the root. Zero when there is no primary screen.
QPoint LinuxWindows::primaryOrigin() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().topLeft() : QPoint();
}

// Without a pid this is whatever window is active. With one, the active window is taken if it
// belongs to that process, and otherwise its topmost mapped window; unmapped ones are passed over.
std::optional<WindowId> LinuxWindows::focusedWindow(std::optional<qint64> pid) const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    const auto active = x11->activeWindow();
    if (!pid)
        return active;
    if (active && x11->windowPid(*active) == pid)
        return active;
    // The application's frontmost window stands in for the focused one.
    const auto stacking = x11->clientStacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (x11->windowPid(*it) == pid && x11->isMapped(*it))
            return *it;
    }
    return std::nullopt;
}

std::optional<WindowId> LinuxWindows::windowAt(const QPointF& point) const {
    if (!available())
        return std::nullopt;
    // Floor rather than a plain cast, which rounds towards zero: -0.5 belongs to pixel -1, not 0.
    const QPoint root = QPoint(int(std::floor(point.x())), int(std::floor(point.y()))) + primaryOrigin();
    // Walked front to back, so the first window containing the point is the one covering the
    // others there. The frame extents are added so that a hit on the title bar or border counts.
    for (const X11ClientWindow& window : clientWindowsFrontToBack(*X11Connection::get())) {
        // Only ordinary windows: not the desktop, panels or notifications.
        if (window.shown && window.layer == 0 &&
            window.geometry.marginsAdded(window.frameExtents).contains(root))
            return window.id;
    }
    return std::nullopt;
}

std::optional<QRectF> LinuxWindows::windowFrame(WindowId window) const {
    if (!available())
        return std::nullopt;
    X11Connection* x11 = X11Connection::get();
    xcb_connection_t* c = x11->connection();
    // The three questions go out together: one round trip, where a snap waits on each.
    const auto geometryAsked = xcb_get_geometry(c, xcb_window_t(window));
    // The geometry's own position is relative to the parent, which under many window managers is a
    // decoration window, so the client's corner is translated to the root instead.
    const auto originAsked = xcb_translate_coordinates(c, xcb_window_t(window), x11->root(), 0, 0);
    const auto extentsAsked = xcb_ewmh_get_frame_extents(x11->ewmh(), xcb_window_t(window));
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryAsked, nullptr),
                                                &std::free);
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, originAsked, nullptr), &std::free);
    xcb_ewmh_get_extents_reply_t extents{};
    const bool framed = xcb_ewmh_get_frame_extents_reply(x11->ewmh(), extentsAsked, &extents, nullptr);
    // A window destroyed meanwhile answers nothing.
    if (!geometry || !origin)
        return std::nullopt;
    // A client of 800x600 at (1925, 30) with extents of 5 left, 30 top, 5 right and 5 bottom gives
    // a frame of 810x635 at (1920, 0). With a primary origin of (1920, 0) the caller gets (0, 0).
    // A window that reports no extents is taken to have no decorations.
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    const QMargins margins =
        framed ? QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom))
               : QMargins();
    return QRectF(client.marginsAdded(margins).translated(-primaryOrigin()));
}

// Places the window so that its whole frame, decorations included, fills `frame`. An ordinary
// window is moved at once; one maximised in both directions is moved only after it has been
// released, so the call can return before that happens.
void LinuxWindows::setWindowFrame(WindowId window, const QRectF& frame) {
    if (!available())
        return;
    X11Connection* x11 = X11Connection::get();
    // Both answers a snap needs, in one round trip.
    const auto statesAsked = xcb_ewmh_get_wm_state(x11->ewmh(), xcb_window_t(window));
    const auto extentsAsked = xcb_ewmh_get_frame_extents(x11->ewmh(), xcb_window_t(window));
    bool wasMaximized = false;
    bool maximizedOneWay = false;
    xcb_ewmh_get_atoms_reply_t states;
    if (xcb_ewmh_get_wm_state_reply(x11->ewmh(), statesAsked, &states, nullptr)) {
        const auto has = [&](xcb_atom_t atom) {
            return std::find(states.atoms, states.atoms + states.atoms_len, atom) !=
                   states.atoms + states.atoms_len;
        };
        const bool vertically = has(x11->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT);
        const bool horizontally = has(x11->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
        wasMaximized = vertically && horizontally;
        maximizedOneWay = vertically != horizontally;
        // The atoms point into the reply's memory, so the wipe has to come after the last has().
        xcb_ewmh_get_atoms_reply_wipe(&states);
    }
    xcb_ewmh_get_extents_reply_t extents{};
    const bool framed = xcb_ewmh_get_frame_extents_reply(x11->ewmh(), extentsAsked, &extents, nullptr);
    QMargins margins =
        framed ? QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom))
               : QMargins();
    // Maximised in one direction only, the window would keep that side's size.
    if (maximizedOneWay)
        x11->changeStates(xcb_window_t(window), false, x11->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT,
                          x11->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
    if (!wasMaximized)
        return moveResize(window, frame.topLeft(), frame.size(), margins);
    // A maximised window ignores moves and keeps its size, and its frame is thinner while it is
    // maximised (openbox drops the border): it is placed once the manager has let it go, with the
    // frame it has then.
    afterLetGo(window, [this, window, frame] {
        moveResize(window, frame.topLeft(), frame.size(), frameExtents(window));
    });
}

// m_releases owns each release while it waits, and several can wait at once. The raw pointer stays
// good when the vector grows, because only the unique_ptr moves, and it serves to find the right
// entry to drop.
void LinuxWindows::afterLetGo(WindowId window, std::function<void()> then) {
    MaximizedRelease* release =
        m_releases.emplace_back(std::make_unique<MaximizedRelease>(xcb_window_t(window))).get();
    release->start([this, release, then = std::move(then)] {
        std::erase_if(m_releases, [release](const auto& kept) { return kept.get() == release; });
        then();
    });
}

// For a window that isn't maximised, `done` is called before this returns and gets no frame.
// Otherwise it gets the frame measured after the release, which is also empty if the window has
// vanished by then.
void LinuxWindows::unmaximize(WindowId window, std::function<void(std::optional<QRectF>)> done) {
    if (!isMaximized(window))
        return done(std::nullopt);
    afterLetGo(window, [this, window, done = std::move(done)] { done(windowFrame(window)); });
}

// Reads the steps in which a window wants to be resized; a terminal with cells of 8 by 16 pixels
// would give (8, 16). A missing, short or malformed property, or one without the increment flag,
// gives (1, 1), meaning any size.
QSizeF LinuxWindows::sizeSteps(WindowId window) const {
    if (!available())
        return QSizeF(1, 1);
    xcb_connection_t* c = X11Connection::get()->connection();
    // WM_NORMAL_HINTS: flags, then eight fields before the two increments.
    constexpr std::uint32_t kResizeIncrements = 1u << 6;
    // Indexes into the property's 32-bit fields, with the flags at 0. Reading up to the height
    // step therefore takes 11 fields, or 44 bytes, and a shorter reply is rejected before any
    // field is read.
    constexpr int kWidthStep = 9;
    constexpr int kHeightStep = 10;
    XcbReply<xcb_get_property_reply_t> hints(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, xcb_window_t(window), XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, kHeightStep + 1),
                               nullptr),
        &std::free);
    if (!hints || hints->format != 32 ||
        xcb_get_property_value_length(hints.get()) < int((kHeightStep + 1) * sizeof(std::uint32_t)))
        return QSizeF(1, 1);
    const auto* fields = static_cast<const std::uint32_t*>(xcb_get_property_value(hints.get()));
    if (!(fields[0] & kResizeIncrements))
        return QSizeF(1, 1);
    // The fields are signed; nonsense counts as no steps.
    const auto step = [](std::uint32_t field) { return std::max(1, std::int32_t(field)); };
    // A field of 0xFFFFFFFF reads as -1 and becomes 1, as does 0, so callers can divide by the
    // steps.
    return QSizeF(step(fields[kWidthStep]), step(fields[kHeightStep]));
}

// Waits for a round trip of its own. The connection is used unchecked, so callers must have passed
// available() first. No answer counts as no decorations.
QMargins LinuxWindows::frameExtents(WindowId window) const {
    X11Connection* x11 = X11Connection::get();
    xcb_ewmh_get_extents_reply_t extents{};
    if (!xcb_ewmh_get_frame_extents_reply(
            x11->ewmh(), xcb_ewmh_get_frame_extents(x11->ewmh(), xcb_window_t(window)), &extents, nullptr))
        return {};
    return QMargins(int(extents.left), int(extents.top), int(extents.right), int(extents.bottom));
}

// True only when both directions are set, the same test setWindowFrame() uses to decide whether to
// wait for a release.
bool LinuxWindows::isMaximized(WindowId window) const {
    if (!available())
        return false;
    X11Connection* x11 = X11Connection::get();
    const auto states = x11->windowStates(xcb_window_t(window));
    const auto has = [&](xcb_atom_t atom) {
        return std::find(states.begin(), states.end(), atom) != states.end();
    };
    return has(x11->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT) && has(x11->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
}

void LinuxWindows::maximize(WindowId window) {
    if (!available())
        return;
    X11Connection* x11 = X11Connection::get();
    x11->changeStates(xcb_window_t(window), true, x11->ewmh()->_NET_WM_STATE_MAXIMIZED_VERT,
                      x11->ewmh()->_NET_WM_STATE_MAXIMIZED_HORZ);
    // xcb buffers requests; without the flush this one could sit unsent until something else used
    // the connection.
    xcb_flush(x11->connection());
}

void LinuxWindows::setWindowPosition(WindowId window, const QPointF& origin) {
    // No extents are needed, since they only matter for turning a frame size into a client size.
    moveResize(window, origin, std::nullopt, QMargins());
}

void LinuxWindows::setWindowSize(WindowId window, const QSizeF& size) {
    if (!available())
        return;
    moveResize(window, std::nullopt, size, frameExtents(window));
}

// The common end of all moves and resizes; an absent origin or size is left as it is. Rounding
// edges means that a frame from 10.4 to 110.8 covers 10 to 111 and is 101 wide, where its width of
// 100.4 rounded alone would give 100.
void LinuxWindows::moveResize(WindowId window, std::optional<QPointF> origin, std::optional<QSizeF> frameSize,
                              const QMargins& extents) {
    if (!available())
        return;
    X11Connection* x11 = X11Connection::get();
    // Edges rounded, not origin and size apart: the frame ends on the pixel its edge falls on.
    const QRect pixels = pixelEdges(QRectF(origin.value_or(QPointF()), frameSize.value_or(QSizeF())));
    // The flags tell the manager which values to use, so the zeros left in the other fields are
    // ignored.
    std::uint32_t flags = 0;
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    if (origin) {
        // With north-west gravity the position is the frame's top-left corner.
        const QPoint root = pixels.topLeft() + primaryOrigin();
        // Coordinates left of or above the root's origin are negative; the cast keeps their bits,
        // so -5 travels as 0xFFFFFFFB and is read back as signed.
        x = std::uint32_t(root.x());
        y = std::uint32_t(root.y());
        flags |= XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y;
    }
    // With extents of 5 on the left and right, 30 on top and 5 below, a frame of 810x635 asks for
    // a client of 800x600. A frame smaller than its decorations would come out negative, so each
    // side is held to at least 1.
    if (frameSize) {
        // The window manager sizes the client; its frame adds the decorations.
        width = std::uint32_t(std::max(1, pixels.width() - (extents.left() + extents.right())));
        height = std::uint32_t(std::max(1, pixels.height() - (extents.top() + extents.bottom())));
        flags |= XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT;
    }
    xcb_ewmh_request_moveresize_window(x11->ewmh(), x11->screenNumber(), xcb_window_t(window),
                                       XCB_GRAVITY_NORTH_WEST, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                       xcb_ewmh_moveresize_window_opt_flags_t(flags), x, y, width, height);
    xcb_flush(x11->connection());
}

// Asks the manager to activate the window, which also gives it the focus; the manager decides
// whether to comply. The currently active window is sent along, as the EWMH request provides for.
void LinuxWindows::raiseWindow(WindowId window) {
    if (!available())
        return;
    X11Connection* x11 = X11Connection::get();
    xcb_ewmh_request_change_active_window(x11->ewmh(), x11->screenNumber(), xcb_window_t(window),
                                          XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                          x11->activeWindow().value_or(XCB_WINDOW_NONE));
    xcb_flush(x11->connection());
}

// The first observer starts the watcher, and later ones share it. Without an X session the handle
// is still returned, and a later call tries again.
Handle LinuxWindows::observeWindowsClosed(std::function<void(WindowId)> onClosed) {
    if (!m_clientList && available()) {
        m_clientList = std::make_unique<ClientListWatcher>([this] { clientListChanged(); });
        if (m_clientList->start()) {
            // The windows already open have to be known before the first change: compared with an
            // empty set, the first one to close would go unreported.
            const auto stacking = X11Connection::get()->clientStacking();
            m_known = std::set<WindowId>(stacking.begin(), stacking.end());
        }
    }
    return m_closed->add(std::move(onClosed));
}

// A window that leaves the manager's list is closed (or withdrawn, which ends its management
// just the same); its number is free for the server to give out again.
void LinuxWindows::clientListChanged() {
    const auto stacking = X11Connection::get()->clientStacking();
    std::set<WindowId> now(stacking.begin(), stacking.end());
    std::vector<WindowId> gone;
    // Both sets are sorted, as set_difference requires. With 1, 2, 3 known and 2, 3, 4 listed now,
    // only 1 is gone, and 4 is known from here on.
    std::set_difference(m_known.begin(), m_known.end(), now.begin(), now.end(), std::back_inserter(gone));
    // Updated before anyone is told, so a change handled during a callback is compared with the
    // new list and doesn't report the same window twice.
    m_known = std::move(now);
    for (WindowId window : gone)
        m_closed->notify(window);
}

} // namespace orbel::platform::linuxbackend
