#pragma once

#include <QByteArray>
#include <QMap>

#include "Platform/Linux/WakePipe.h"

#include <xcb/xcb.h>

#include <thread>

namespace orbel::test {

// An owner's answer to a request: the property it wrote the data to, or XCB_ATOM_NONE to refuse.
void sendSelectionAnswer(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property);

// Another client that owns the clipboard with a UTF-8 text, sent in pieces, and a small HTML.
// Like a Qt owner it keeps one transfer in pieces per requesting window, and when it gives up on
// one it drops whatever that window holds: asked for another transfer on a window whose transfer
// is still open, it refuses. Serves on a thread of its own until destroyed.
class PiecewiseClipboardOwner {
public:
    PiecewiseClipboardOwner(QByteArray text, QByteArray html, int pieceBytes);
    ~PiecewiseClipboardOwner();
    PiecewiseClipboardOwner(const PiecewiseClipboardOwner&) = delete;
    PiecewiseClipboardOwner& operator=(const PiecewiseClipboardOwner&) = delete;

    // Whether it took the clipboard.
    bool owns() const { return m_owns; }

private:
    struct Transfer {
        xcb_atom_t property = XCB_ATOM_NONE;
        qsizetype sent = 0;
    };
    void serve();
    void answer(const xcb_selection_request_event_t& request);
    void sendNextPiece(const xcb_property_notify_event_t& notify);

    QByteArray m_text;
    QByteArray m_html;
    int m_pieceBytes;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    xcb_atom_t m_htmlTarget = XCB_ATOM_NONE;
    bool m_owns = false;
    // Open transfers by requesting window.
    QMap<xcb_window_t, Transfer> m_transfers;
    platform::linuxbackend::WakePipe m_wake;
    std::thread m_thread;
};

} // namespace orbel::test
