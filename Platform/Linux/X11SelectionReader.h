#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "../Pasteboard.h"

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <utility>

namespace orbel::platform::linuxbackend {

// Reads what the owner of an X11 selection offers, on a connection of its own, so that it can
// run on a worker thread and give up on an owner that does not answer. Large data arrives in
// pieces (INCR) and is put together. One reader serves one thread at a time.
class X11SelectionReader {
public:
    struct Limits {
        // How long to wait for each answer (a piece of a large transfer counts as an answer).
        std::chrono::milliseconds patience{1000};
        // The same once the owner has listed its targets: it is alive, and converting a large
        // text or image can take it longer.
        std::chrono::milliseconds patienceOnceAnswered{5000};
        // Data of one target beyond this is left out; an owner cannot make us hold gigabytes.
        qint64 maxTargetBytes = 64LL << 20;
        // A target announced larger than this (INCR) is read only when another target's data was
        // read too; otherwise it is named in Reading::tooLarge, unread.
        qint64 maxLoneTargetBytes = kMaxLonePasteboardDataBytes;
        // Once this much was read, further targets are left out.
        qint64 maxTotalBytes = 128LL << 20;
    };

    X11SelectionReader();
    X11SelectionReader(QString selection, Limits limits);
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The targets the owner offers, in its order; `choose` picks from their names those whose
    // data is read. Empty when nobody owns the selection, there is no display or the owner does
    // not answer.
    using Choose = std::function<QStringList(const QStringList& offered)>;
    struct Reading {
        QList<std::pair<QString, QByteArray>> targets;
        QStringList tooLarge;
    };
    Reading read(const Choose& choose);

private:
    bool connect();
    void disconnect();
    xcb_atom_t atom(const char* name);
    QString atomName(xcb_atom_t atom);
    // The data converted to `target`; `ok` false when the owner refused or did not answer. An
    // announced size over `announcedLimit` is not read: `tooLarge` is set.
    QByteArray convert(xcb_atom_t target, bool& ok, qint64 budget, qint64 announcedLimit = -1,
                       bool* tooLarge = nullptr);
    // Waits for the next event that `accept` takes, up to the patience; nullptr on timeout.
    xcb_generic_event_t* waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept);

    QString m_selectionName;
    Limits m_limits;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    // Used once a transfer was left unfinished in m_property.
    xcb_atom_t m_spareProperty = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    // Set when an answer did not come in time: the owner is taken for dead.
    bool m_timedOut = false;
    bool m_ownerAnswered = false;
};

} // namespace orbel::platform::linuxbackend
