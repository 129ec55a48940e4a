/*
 * Takes the X11 clipboard on a separate xcb connection and passes incoming events to handlers on a
 * background thread. The constructor does all the set-up and records whether the clipboard was
 * really obtained; serve starts the event loop only then. The loop sleeps on both the X connection
 * and a wake pipe, and the destructor uses the pipe to end it, joins the thread and only then
 * closes the connection the thread was using.
 */
#include "ClipboardOwnerThread.h"

#include "Platform/Linux/X11Atoms.h"

#include <poll.h>

#include <cstdlib>

namespace orbel::test {

ClipboardOwnerThread::ClipboardOwnerThread() {
    m_connection = xcb_connect(nullptr, nullptr);
    // Returning here leaves m_owns false, which makes a later serve do nothing.
    if (xcb_connection_has_error(m_connection) || !m_wake.open())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t clipboard = atom("CLIPBOARD");
    xcb_set_selection_owner(m_connection, window, clipboard, XCB_CURRENT_TIME);
    // Taking a selection brings no reply, so the server is asked who owns it now. The reply also
    // proves that the requests before it have been handled.
    auto* owner = xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, clipboard),
                                                nullptr);
    m_owns = owner && owner->owner == window;
    std::free(owner);
}

ClipboardOwnerThread::~ClipboardOwnerThread() {
    if (m_thread.joinable()) {
        m_wake.wake();
        m_thread.join();
    }
    // Needed even after a failed connect: xcb_connect then still returns an object that has to be
    // released.
    xcb_disconnect(m_connection);
}

xcb_atom_t ClipboardOwnerThread::atom(const char* name) const {
    return platform::linuxbackend::internAtom(m_connection, name);
}

void ClipboardOwnerThread::serve(OnRequest onRequest, OnPropertyNotify onPropertyNotify) {
    if (!m_owns)
        return;
    // The handlers are moved into the thread's function, so they live as long as the loop that
    // calls them.
    m_thread = std::thread([this, onRequest = std::move(onRequest), onPropertyNotify = std::move(onPropertyNotify)] {
        run(onRequest, onPropertyNotify);
    });
}

void ClipboardOwnerThread::run(const OnRequest& onRequest, const OnPropertyNotify& onPropertyNotify) {
    pollfd waits[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake.readEnd(), POLLIN, 0}};
    while (!xcb_connection_has_error(m_connection)) {
        // The queue is emptied before sleeping, because xcb may already have read events from the
        // socket while waiting for a reply, and poll would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client, so it is masked off before
            // comparing.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST)
                onRequest(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                onPropertyNotify(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            std::free(event);
        }
        // Requests made by the handlers sit in xcb's buffer; without this flush the loop could
        // sleep while the other side waits for an answer.
        xcb_flush(m_connection);
        if (::poll(waits, 2, -1) < 0 || waits[1].revents != 0)
            return;
    }
}

void sendSelectionAnswer(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    // Time, selection and target are copied from the request, as the requestor uses them to match
    // the answer to what it asked.
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    // With an empty event mask the server sends the event to the client that created the requestor
    // window. Nothing is flushed here; the caller's connection has to be.
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

} // namespace orbel::test
