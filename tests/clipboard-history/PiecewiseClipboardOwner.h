#pragma once

#include "ClipboardOwnerThread.h"

#include <QByteArray>
#include <QMap>

#include <xcb/xcb.h>

namespace orbel::test {

// Another client that owns the clipboard with a UTF-8 text, sent in pieces, and a small HTML.
// Like a Qt owner it keeps one transfer in pieces per requesting window, and when it gives up on
// one it drops whatever that window holds: asked for another transfer on a window whose transfer
// is still open, it refuses. Serves on a thread of its own until destroyed.
class PiecewiseClipboardOwner {
public:
    PiecewiseClipboardOwner(QByteArray text, QByteArray html, int pieceBytes);

    // Whether it took the clipboard.
    bool owns() const { return m_owner.owns(); }

private:
    struct Transfer {
        xcb_atom_t property = XCB_ATOM_NONE;
        qsizetype sent = 0;
    };
    void answer(const xcb_selection_request_event_t& request);
    void sendNextPiece(const xcb_property_notify_event_t& notify);

    QByteArray m_text;
    QByteArray m_html;
    int m_pieceBytes;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_htmlTarget = XCB_ATOM_NONE;
    // Open transfers by requesting window.
    QMap<xcb_window_t, Transfer> m_transfers;
    // Last: its thread ends before the rest goes.
    ClipboardOwnerThread m_owner;
};

} // namespace orbel::test
