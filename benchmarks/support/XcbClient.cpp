/*
 * Holds one X connection with its first screen, sends single key events through XTest and waits
 * for events up to a deadline. A failed connection leaves m_screen null, which is what connected()
 * reports.
 */
#include "XcbClient.h"

#include <xcb/xtest.h>

#include <poll.h>

#include <cstring>

namespace orbel::bench {

XcbClient::XcbClient() : m_connection(xcb_connect(nullptr, nullptr)) {
    // m_screen points into the setup data that the connection owns, so it must not be used after
    // xcb_disconnect.
    if (!xcb_connection_has_error(m_connection))
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
}

XcbClient::~XcbClient() {
    xcb_disconnect(m_connection);
}

QSize XcbClient::screenSize() const {
    return m_screen ? QSize(m_screen->width_in_pixels, m_screen->height_in_pixels) : QSize();
}

void XcbClient::key(std::uint8_t keycode, bool press) {
    xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void XcbClient::sync() {
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

xcb_atom_t XcbClient::atom(const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The caller owns the event and must free it. Null means the deadline passed or the connection
// broke; without the second test, poll would keep returning at once on a broken connection.
xcb_generic_event_t* XcbClient::nextEvent(Clock::time_point deadline) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            return event;
        const double left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return nullptr;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        // Rounded up: with 0.4 ms left, poll waits 1 ms instead of 0, which would spin.
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
}

} // namespace orbel::bench
