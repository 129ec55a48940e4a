#include "MaximizedRelease.h"

#include "X11Connection.h"
#include "XcbReply.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {

// A manager that lets the window go at the size it had maximised sends no new size; the state
// going is then all there is, and this long after it the window is taken as let go.
constexpr int kSameSizeGraceMs = 1000;
// A manager that never lets the window go.
constexpr int kLetGoDeadlineMs = 3000;

} // namespace

MaximizedRelease::MaximizedRelease(xcb_window_t window)
    : m_window(window),
      m_stream([this](const xcb_generic_event_t& event) { noteEvent(event); }, [this] { settle(); }) {
    for (QTimer* timer : {&m_sameSize, &m_deadline}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [this] { finish(); });
    }
    m_sameSize.setInterval(kSameSizeGraceMs);
    m_deadline.setInterval(kLetGoDeadlineMs);
}

void MaximizedRelease::start(std::function<void()> onDone) {
    m_onDone = std::move(onDone);
    X11Connection* x11 = X11Connection::get();
    if (!x11 ||
        !m_stream.open([this](xcb_connection_t* connection, xcb_window_t) { return watch(connection); }))
        return finish();
    // Asked once the window is watched, so that no step of the manager's goes unseen.
    x11->changeStates(m_window, false, m_vertical, m_horizontal);
    m_deadline.start();
    m_letGo = stateGone();
    settle();
}

bool MaximizedRelease::watch(xcb_connection_t* connection) {
    // Atoms are the server's: the same on every connection.
    xcb_ewmh_connection_t* ewmh = X11Connection::get()->ewmh();
    m_stateAtom = ewmh->_NET_WM_STATE;
    m_vertical = ewmh->_NET_WM_STATE_MAXIMIZED_VERT;
    m_horizontal = ewmh->_NET_WM_STATE_MAXIMIZED_HORZ;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Waited for: every change after this is reported. A window already gone refuses.
    xcb_generic_error_t* refused = xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, m_window, XCB_CW_EVENT_MASK, &mask));
    const bool watched = refused == nullptr;
    std::free(refused);
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, m_window), nullptr), &std::free);
    if (!watched || !geometry)
        return false;
    m_maximizedSize = QSize(geometry->width, geometry->height);
    return true;
}

void MaximizedRelease::noteEvent(const xcb_generic_event_t& event) {
    switch (event.response_type) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == m_window && property.atom == m_stateAtom)
            m_stateChanged = true;
        break;
    }
    // Only the server's own report: the manager's copy (sent, the high bit set) may come before
    // the server has resized the window.
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (configure.window == m_window && QSize(configure.width, configure.height) != m_maximizedSize)
            m_resized = true;
        break;
    }
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
        m_gone = true;
        break;
    default:
        break;
    }
}

void MaximizedRelease::settle() {
    if (m_finished)
        return;
    if (std::exchange(m_stateChanged, false))
        m_letGo = stateGone();
    if (m_gone || (m_letGo && m_resized))
        return finish();
    if (m_letGo && !m_sameSize.isActive())
        m_sameSize.start();
}

bool MaximizedRelease::stateGone() {
    xcb_connection_t* connection = m_stream.connection();
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, m_window, m_stateAtom, XCB_ATOM_ATOM, 0, 64),
                               nullptr),
        &std::free);
    if (!reply)
        return true;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto end = atoms + xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, end, m_vertical) == end || std::find(atoms, end, m_horizontal) == end;
}

void MaximizedRelease::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_sameSize.stop();
    m_deadline.stop();
    m_stream.close();
    // Told from the event loop, never from inside the stream or a timer, so that whoever owns this
    // may end it then.
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [alive = std::weak_ptr<bool>(m_alive), done = std::move(m_onDone)] {
                           if (!alive.expired())
                               done();
                       });
}

} // namespace orbel::platform::linuxbackend
