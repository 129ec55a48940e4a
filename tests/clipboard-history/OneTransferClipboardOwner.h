#pragma once

#include "ClipboardOwnerThread.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <atomic>

namespace orbel::test {

// Another client that owns the clipboard as xclip does: it offers one target, answers every
// target but TARGETS with its one content, and sends content over `pieceBytes` in pieces, one
// transfer at a time: a request that comes while a transfer is open is never answered, and a
// property deleted on the open transfer's window, whichever it is, asks for the next piece.
// Serves on a thread of its own until destroyed.
class OneTransferClipboardOwner {
public:
    OneTransferClipboardOwner(const char* target, QByteArray content, int pieceBytes);

    // Whether it took the clipboard.
    bool owns() const { return m_owner.owns(); }
    // How many property deletions on requesting windows it was told of and has acted on.
    int deletionsSeen() const { return m_deletionsSeen.load(); }

private:
    void answer(const xcb_selection_request_event_t& request);
    void onPropertyNotify(const xcb_property_notify_event_t& notify);

    QByteArray m_content;
    int m_pieceBytes;
    xcb_atom_t m_target = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    // The open transfer: its window (0 when none), property and how much was sent.
    xcb_window_t m_transferWindow = 0;
    xcb_atom_t m_transferProperty = XCB_ATOM_NONE;
    qsizetype m_sent = 0;
    std::atomic<int> m_deletionsSeen{0};
    // Last: its thread ends before the rest goes.
    ClipboardOwnerThread m_owner;
};

} // namespace orbel::test
