/*
 * Runs a private X connection whose socket is watched by Qt's event loop. open connects, lets the
 * caller select events and attaches a notifier; from then on readEvents drains the queue into the
 * event callback and finishes with the burst callback. catchUp takes the same path on demand, and
 * close may be called from inside a callback.
 */
#include "X11EventStream.h"

#include <QSocketNotifier>

#include <cstdlib>

#include <poll.h>

namespace orbel::platform::linuxbackend {

X11EventStream::X11EventStream(std::function<void(const xcb_generic_event_t&)> onEvent,
                               std::function<void()> onBurstEnd)
    : m_onEvent(std::move(onEvent)), m_onBurstEnd(std::move(onBurstEnd)) {}

X11EventStream::~X11EventStream() {
    close();
}

// An already open stream returns true without running `setup` again. The connection is stored only
// once `setup` has accepted it, so isOpen stays false until then.
bool X11EventStream::open(const Setup& setup) {
    if (m_connection)
        return true;
    xcb_window_t root = 0;
    xcb_connection_t* connection = connectToDisplay(root);
    if (!connection)
        return false;
    if (!setup(connection, root)) {
        xcb_disconnect(connection);
        return false;
    }
    // Event selections have no reply that would push them out; unsent, they would bring no events
    // and the notifier would never fire.
    xcb_flush(connection);
    m_connection = connection;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11EventStream::readEvents);
    return true;
}

xcb_connection_t* X11EventStream::connectToDisplay(xcb_window_t& root) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure, and it must still be released with
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name picks the screen: ":0.1" gives screenNumber 1, so one step is taken. `root`
    // is written only on success, and the caller then owns the connection.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    root = screens.data->root;
    return connection;
}

void X11EventStream::close() {
    // The notifier may be the one whose signal is running now.
    if (m_notifier) {
        // Disabled before the disconnect below closes the socket it watches.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

void X11EventStream::catchUp() {
    if (!m_connection)
        return;
    // The server answers in order, so by the time this reply arrives, the events sent before it
    // have been read into xcb's queue. The answer itself is of no interest and is freed at once.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    readEvents();
}

bool X11EventStream::hasUnread() const {
    if (!m_connection)
        return false;
    // Every read drains the connection's queue, so what is unread still waits in the socket.
    pollfd socket{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    // A timeout of zero makes poll return immediately.
    return ::poll(&socket, 1, 0) != 0;
}

void X11EventStream::readEvents() {
    // The connection is checked on each turn because onEvent may call close. The event is a
    // separate allocation, so freeing it after a close is still valid.
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        m_onEvent(*event);
        std::free(event);
    }
    if (m_onBurstEnd)
        m_onBurstEnd();
}

} // namespace orbel::platform::linuxbackend
