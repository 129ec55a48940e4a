#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "../Pasteboard.h"

#include <xcb/xcb.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace orbel::platform::linuxbackend {

// Reads what the owner of an X11 selection offers, on a connection of its own, so that it can
// run on a worker thread and give up on an owner that does not answer. Large data arrives in
// pieces (INCR) and is put together. One reader serves one thread at a time; `ask` may be called
// from another.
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

    // How many windows are kept at the most for owners left in the middle of a transfer.
    static constexpr std::size_t kMostWindowsKept = 8;

    X11SelectionReader(QString selection, Limits limits);
    ~X11SelectionReader();
    X11SelectionReader(const X11SelectionReader&) = delete;
    X11SelectionReader& operator=(const X11SelectionReader&) = delete;

    // The requests sent to the owner of the moment: its target list and the data of one target,
    // each answered to a window of its own.
    struct Request;
    // Sends them now, from any thread: the owner is asked before a quick next copy can replace
    // it, whatever reads are still to come before its own. Nullptr when there is no display.
    std::shared_ptr<const Request> ask(const QString& target);

    // The targets the owner offers, in its order; `choose` picks from their names those whose
    // data is read. Empty when nobody owns the selection, there is no display or the owner does
    // not answer. With `asked`, the answers to those requests are read, else the owner is asked
    // now.
    using Choose = std::function<QStringList(const QStringList& offered)>;
    struct Reading {
        QList<std::pair<QString, QByteArray>> targets;
        QStringList tooLarge;
    };
    Reading read(const Choose& choose, std::shared_ptr<const Request> asked = nullptr);

private:
    // A window of ours and the property the owner's answers on it go to.
    struct Channel {
        xcb_window_t window = 0;
        xcb_atom_t property = XCB_ATOM_NONE;
        // An owner left in the middle of a transfer still writes to the window when a property
        // goes: it is kept (m_windowsKept), since an owner writing to a window that is gone
        // could be ended by the error.
        bool leftUnfinished = false;
    };
    // What one read owns of the conversation.
    struct Transfer {
        // The target list and each target's data.
        Channel main;
        // The answer to the target asked for with the list, on a window of its own: an owner in
        // the middle of a transfer in pieces may take any property deleted on that transfer's
        // window for the request of its next piece, the list's answer read and deleted included.
        Channel early;
        // That target; XCB_ATOM_NONE once its answer was taken.
        xcb_atom_t earlyTarget = XCB_ATOM_NONE;
        // Earlier windows of this read, each with a transfer in pieces left unfinished. Nothing
        // more is asked on them: an owner may keep one transfer per window, and when it gives up
        // on the one left (on a clock of its own) it drops a later one on that window with it.
        std::vector<xcb_window_t> windowsLeft;
    };

    bool connect();
    void disconnect();
    Reading readOffered(Transfer& transfer, const Choose& choose);
    void dropEarlyAnswer(Transfer& transfer);
    std::shared_ptr<const Request> askLocked(const QString& target);
    // A window of ours that answers are sent to; under m_mutex.
    xcb_window_t answerWindowLocked();
    // Leaves the channel's window to a transfer in pieces it will not finish; later requests of
    // the main channel go to a new window.
    void leaveWindow(Transfer& transfer, Channel& channel);
    // No more answers to `window` are waited for: its kept events go; under m_mutex.
    void forgetWindowLocked(xcb_window_t window);
    // Keeps `window` for `owner`, who may still write to it; under m_mutex.
    void keepWindowLocked(xcb_window_t window, xcb_window_t owner);
    // Ends the read: its windows go, or are kept for `owner` (the selection's owner when asked),
    // as are the windows it left.
    void finish(const Transfer& transfer, xcb_window_t owner);
    // The channel's window goes, or is kept for `owner`; under m_mutex.
    void finishChannelLocked(const Channel& channel, xcb_window_t owner);
    // Lets the windows kept for owners whose window is gone since go too: nobody writes to them.
    void dropWindowsOfGoneOwners();
    xcb_atom_t atom(const char* name);
    QStringList atomNames(const QList<xcb_atom_t>& atoms);
    void requestConversion(xcb_window_t window, xcb_atom_t target, xcb_atom_t property);
    // The data converted to `target`; `ok` false when the owner refused or did not answer. An
    // announced size over `announcedLimit` is not read: `tooLarge` is set.
    QByteArray convert(Transfer& transfer, xcb_atom_t target, bool& ok, qint64 budget,
                       qint64 announcedLimit = -1, bool* tooLarge = nullptr);
    // The same for a conversion already requested on `channel`.
    QByteArray receive(Transfer& transfer, Channel& channel, xcb_atom_t target, bool& ok, qint64 budget,
                       qint64 announcedLimit, bool* tooLarge);
    // Waits for the next event that `accept` takes, up to the patience; nullptr on timeout.
    // Events for windows of requests not yet read are kept for their read.
    xcb_generic_event_t* waitFor(const std::function<bool(const xcb_generic_event_t&)>& accept);

    QString m_selectionName;
    Limits m_limits;
    // Guards the connection's making and the windows asked for, shared with `ask`.
    std::mutex m_mutex;
    xcb_connection_t* m_connection = nullptr;
    // Tells requests made on an earlier connection from those on this one.
    int m_generation = 0;
    xcb_window_t m_root = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_earlyProperty = XCB_ATOM_NONE;
    xcb_atom_t m_targets = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
    QString m_earlyTargetName;
    xcb_atom_t m_earlyTarget = XCB_ATOM_NONE;
    int m_earlyTargetGeneration = 0;
    QSet<xcb_window_t> m_asked;
    // Touched by the reading thread only.
    std::deque<xcb_generic_event_t*> m_kept;
    // The windows kept for owners left in the middle of a transfer, oldest first, each with the
    // owner's window; at most kMostWindowsKept, the oldest going beyond, as an owner that has not
    // written to it over that many later reads is not coming back to it. Touched by the reading
    // thread only.
    struct KeptWindow {
        xcb_window_t window = 0;
        xcb_window_t owner = 0;
    };
    std::deque<KeptWindow> m_windowsKept;
    // Set when an answer did not come in time: the owner is taken for dead.
    bool m_timedOut = false;
    bool m_ownerAnswered = false;
};

} // namespace orbel::platform::linuxbackend
