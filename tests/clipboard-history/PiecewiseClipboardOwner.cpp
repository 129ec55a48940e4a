#include "PiecewiseClipboardOwner.h"

#include "Platform/Linux/X11Atoms.h"

#include <poll.h>

#include <cstdlib>

namespace orbel::test {

PiecewiseClipboardOwner::PiecewiseClipboardOwner(QByteArray text, QByteArray html, int pieceBytes)
    : m_text(std::move(text)), m_html(std::move(html)), m_pieceBytes(pieceBytes) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) || !m_wake.open())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    using platform::linuxbackend::internAtom;
    const xcb_atom_t clipboard = internAtom(m_connection, "CLIPBOARD");
    m_targets = internAtom(m_connection, "TARGETS");
    m_incr = internAtom(m_connection, "INCR");
    m_utf8 = internAtom(m_connection, "UTF8_STRING");
    m_htmlTarget = internAtom(m_connection, "text/html");
    xcb_set_selection_owner(m_connection, m_window, clipboard, XCB_CURRENT_TIME);
    auto* owner = xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, clipboard),
                                                nullptr);
    m_owns = owner && owner->owner == m_window;
    std::free(owner);
    m_thread = std::thread([this] { serve(); });
}

PiecewiseClipboardOwner::~PiecewiseClipboardOwner() {
    if (m_thread.joinable()) {
        m_wake.wake();
        m_thread.join();
    }
    xcb_disconnect(m_connection);
}

void PiecewiseClipboardOwner::serve() {
    pollfd waits[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake.readEnd(), POLLIN, 0}};
    while (!xcb_connection_has_error(m_connection)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                sendNextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            std::free(event);
        }
        xcb_flush(m_connection);
        if (::poll(waits, 2, -1) < 0 || waits[1].revents != 0)
            return;
    }
}

void PiecewiseClipboardOwner::answer(const xcb_selection_request_event_t& request) {
    xcb_atom_t property = request.property;
    if (request.target == m_targets) {
        const xcb_atom_t offered[] = {m_targets, m_utf8, m_htmlTarget};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 3,
                            offered);
    } else if (request.target == m_htmlTarget) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_htmlTarget, 8,
                            std::uint32_t(m_html.size()), m_html.constData());
    } else if (request.target == m_utf8 && !m_transfers.contains(request.requestor)) {
        // Deleting the announcement asks for the first piece.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
        const auto announced = std::uint32_t(m_text.size());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1,
                            &announced);
        m_transfers.insert(request.requestor, {property, 0});
    } else
        property = XCB_ATOM_NONE;
    sendSelectionAnswer(m_connection, request, property);
}

void sendSelectionAnswer(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
}

void PiecewiseClipboardOwner::sendNextPiece(const xcb_property_notify_event_t& notify) {
    const auto transfer = m_transfers.find(notify.window);
    if (transfer == m_transfers.end() || notify.atom != transfer->property || notify.state != XCB_PROPERTY_DELETE)
        return;
    // The last piece is an empty one.
    const qsizetype size = std::min<qsizetype>(m_pieceBytes, m_text.size() - transfer->sent);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, notify.window, transfer->property, m_utf8, 8,
                        std::uint32_t(size), m_text.constData() + transfer->sent);
    transfer->sent += size;
    if (size == 0)
        m_transfers.erase(transfer);
}

} // namespace orbel::test
