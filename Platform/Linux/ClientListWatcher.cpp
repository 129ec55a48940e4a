#include "ClientListWatcher.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace orbel::platform::linuxbackend {

ClientListWatcher::ClientListWatcher(std::function<void()> onChange) : m_onChange(std::move(onChange)) {}

ClientListWatcher::~ClientListWatcher() { stop(); }

bool ClientListWatcher::start() {
    if (m_connection)
        return true;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const char* name = "_NET_CLIENT_LIST";
    auto* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    if (!screens.rem || !atom) {
        std::free(atom);
        xcb_disconnect(connection);
        return false;
    }
    m_clientListAtom = atom->atom;
    std::free(atom);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    m_connection = connection;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ClientListWatcher::readEvents);
    return true;
}

void ClientListWatcher::stop() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
    }
    m_notifier = nullptr;
    if (m_connection)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

void ClientListWatcher::readEvents() {
    bool changed = false;
    while (m_connection) {
        xcb_generic_event_t* event = xcb_poll_for_event(m_connection);
        if (!event)
            break;
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == m_clientListAtom)
            changed = true;
        std::free(event);
    }
    // One report for a burst of changes.
    if (changed)
        m_onChange();
}

} // namespace orbel::platform::linuxbackend
