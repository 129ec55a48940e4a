/*
 * Answers clipboard requests over xcb with one fixed content, whole or in pieces. The constructor
 * hands two callbacks to the owner thread: answer replies to a request and may open a transfer,
 * and onPropertyNotify then writes the next piece when the requestor deletes the property. A
 * nonzero m_transferWindow marks the open transfer and makes answer pass over new requests.
 */
#include "OneTransferClipboardOwner.h"

#include <algorithm>
#include <cstdlib>

namespace orbel::test {

OneTransferClipboardOwner::OneTransferClipboardOwner(const char* target, QByteArray content, int pieceBytes)
    : m_content(std::move(content)), m_pieceBytes(pieceBytes) {
    // The atoms come before serve because the callbacks read them as soon as requests arrive.
    m_target = m_owner.atom(target);
    m_targets = m_owner.atom("TARGETS");
    m_incr = m_owner.atom("INCR");
    m_owner.serve([this](const auto& request) { answer(request); },
                  [this](const auto& notify) { onPropertyNotify(notify); });
}

void OneTransferClipboardOwner::answer(const xcb_selection_request_event_t& request) {
    if (m_transferWindow != 0)
        return;
    xcb_connection_t* connection = m_owner.connection();
    // Told of every requesting window's properties, so that the deletions it passes over count too.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, request.requestor, XCB_CW_EVENT_MASK, &mask);
    if (request.target == m_targets) {
        const xcb_atom_t offered[] = {m_targets, m_target};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM,
                            32, 2, offered);
    } else if (m_content.size() <= m_pieceBytes) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_target, 8,
                            std::uint32_t(m_content.size()), m_content.constData());
    } else {
        // An announcement without a size.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request.requestor, request.property, m_incr, 32, 0,
                            nullptr);
        m_transferWindow = request.requestor;
        m_transferProperty = request.property;
        m_sent = 0;
    }
    // Sent after the property is written, since the requestor may read it as soon as it is told.
    sendSelectionAnswer(connection, request, request.property);
}

void OneTransferClipboardOwner::onPropertyNotify(const xcb_property_notify_event_t& notify) {
    if (notify.state != XCB_PROPERTY_DELETE)
        return;
    xcb_connection_t* connection = m_owner.connection();
    // With 10 bytes of content and pieces of 4, successive deletions bring 4, 4, 2 and 0 bytes;
    // the first of them is the requestor deleting the announcement.
    if (notify.window == m_transferWindow) {
        // The last piece is an empty one; it ends the transfer.
        const qsizetype size = std::min<qsizetype>(m_pieceBytes, m_content.size() - m_sent);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_transferWindow, m_transferProperty, m_target, 8,
                            std::uint32_t(size), m_content.constData() + m_sent);
        m_sent += size;
        if (size == 0)
            m_transferWindow = 0;
    }
    // Whoever sees the count sees the server holding the piece.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    // Counts deletions outside a transfer too, such as that of the closing empty piece, when
    // m_transferWindow is already 0.
    ++m_deletionsSeen;
}

} // namespace orbel::test
