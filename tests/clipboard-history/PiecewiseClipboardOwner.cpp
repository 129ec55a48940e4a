/*
 * Plays an X11 clipboard owner that sends its HTML at once and its text through the incremental
 * INCR protocol. A request for the text records a transfer for the requesting window, and each
 * deletion of that window's property then sends the next piece, until an empty one closes the
 * transfer. The request and property handlers share the map of open transfers.
 */
#include "PiecewiseClipboardOwner.h"

#include <algorithm>

namespace orbel::test {

PiecewiseClipboardOwner::PiecewiseClipboardOwner(QByteArray text, QByteArray html, int pieceBytes)
    : m_text(std::move(text)), m_html(std::move(html)), m_pieceBytes(pieceBytes) {
    // The atoms are fetched before serving starts, because the handlers compare requests against
    // them.
    m_targets = m_owner.atom("TARGETS");
    m_incr = m_owner.atom("INCR");
    m_utf8 = m_owner.atom("UTF8_STRING");
    m_htmlTarget = m_owner.atom("text/html");
    m_owner.serve([this](const auto& request) { answer(request); },
                  [this](const auto& notify) { sendNextPiece(notify); });
}

void PiecewiseClipboardOwner::answer(const xcb_selection_request_event_t& request) {
    xcb_connection_t* connection = m_owner.connection();
    xcb_atom_t property = request.property;
    if (request.target == m_targets) {
        const xcb_atom_t offered[] = {m_targets, m_utf8, m_htmlTarget};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 3,
                            offered);
    } else if (request.target == m_htmlTarget) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_htmlTarget, 8,
                            std::uint32_t(m_html.size()), m_html.constData());
    } else if (request.target == m_utf8 && !m_transfers.contains(request.requestor)) {
        // Deleting the announcement asks for the first piece.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Must come before the announcement is written, or its deletion could go unnoticed and the
        // transfer would never start.
        xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
        const auto announced = std::uint32_t(m_text.size());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, property, m_incr, 32, 1,
                            &announced);
        m_transfers.insert(request.requestor, {property, 0});
    } else
        property = XCB_ATOM_NONE;
    // Sent after the property is filled, since the requester reads it on this notice.
    // XCB_ATOM_NONE tells it that the request was refused.
    sendSelectionAnswer(connection, request, property);
}

// Writing a piece changes the property too and raises a notice of its own, so only deletions
// count.
void PiecewiseClipboardOwner::sendNextPiece(const xcb_property_notify_event_t& notify) {
    const auto transfer = m_transfers.find(notify.window);
    if (transfer == m_transfers.end() || notify.atom != transfer->property || notify.state != XCB_PROPERTY_DELETE)
        return;
    // The last piece is an empty one.
    const qsizetype size = std::min<qsizetype>(m_pieceBytes, m_text.size() - transfer->sent);
    // With 65536-byte pieces, a text of 150000 bytes goes out as 65536, 65536, 18928 and finally
    // 0. A piece size of 0 would end the transfer at once.
    xcb_change_property(m_owner.connection(), XCB_PROP_MODE_REPLACE, notify.window, transfer->property, m_utf8, 8,
                        std::uint32_t(size), m_text.constData() + transfer->sent);
    transfer->sent += size;
    if (size == 0)
        m_transfers.erase(transfer);
}

} // namespace orbel::test
