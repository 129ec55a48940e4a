/*
 * Reads and writes the X11 clipboard and tells observers when another program changes it. A thread
 * with its own X connection waits for owner changes, raises a shared change count and, if anyone
 * is observing, queues a read. Reads run one after another on a serial queue, and their results
 * are posted through the scheduler. Writes go through Qt's clipboard instead, so the watch leaves
 * out changes made by Qt's connection and write counts them itself.
 */
#include "LinuxPasteboard.h"

#include "X11Atoms.h"

#include "../Log.h"
#include "../Scheduler.h"
#include "PasteboardTargets.h"
#include "X11Connection.h"
#include "X11EventStream.h"
#include "X11SelectionReader.h"
#include "XcbReply.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xfixes.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace orbel::platform::linuxbackend {

namespace {

QMimeData* mimeDataFor(const QList<PasteboardItem>& items) {
    auto* mime = new QMimeData;
    // X11 selections hold one item; further items add the types the first lacks.
    for (const PasteboardItem& item : items) {
        for (const auto& [target, data] : PasteboardTargets::targetsFor(item)) {
            // The first item to offer a target wins: if two items both hold text, the first one's
            // is kept, while an image found only in the second is still added.
            if (!mime->hasFormat(target))
                mime->setData(target, data);
        }
    }
    return mime;
}

} // namespace

LinuxPasteboard::LinuxPasteboard(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log,
                                 X11SelectionReader::Limits limits)
    : m_scheduler(std::move(scheduler)), m_log(std::move(log)),
      m_reads(m_scheduler->serialQueue("pasteboard.read")),
      m_reader(std::make_shared<X11SelectionReader>("CLIPBOARD", limits)) {
    if (!watch()) {
        m_log->info(kProductCategory, "área de transferência: sem X11 com XFixes, mudanças não são vistas");
        return;
    }
    // Started only after watch() has succeeded, so a joinable thread is also how observeChanges
    // knows that changes can be seen.
    m_watcher = std::thread([this] { watchEvents(); });
}

LinuxPasteboard::~LinuxPasteboard() {
    // The thread uses the connection until it ends, so it is woken and joined before the
    // connection is closed.
    if (m_watcher.joinable()) {
        m_wake.wake();
        m_watcher.join();
    }
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Selects the owner changes here, on the calling thread, so that every change from now on is
// seen, even those made before the watching thread first runs.
bool LinuxPasteboard::watch() {
    // The server gives each client its own range of resource ids, so Qt's base and mask are enough
    // for onEvent to recognise a window that Qt created.
    if (xcb_connection_t* qt = X11Connection::current()) {
        const xcb_setup_t* setup = xcb_get_setup(qt);
        m_ownIdBase = setup->resource_id_base;
        m_ownIdMask = setup->resource_id_mask;
    }
    xcb_window_t root = 0;
    xcb_connection_t* connection = X11EventStream::connectToDisplay(root);
    if (!connection)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
    // XFixes expects a client to negotiate the version before it makes other requests.
    XcbReply<xcb_xfixes_query_version_reply_t> version(
        extension && extension->present
            ? xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr)
            : nullptr,
        &std::free);
    if (!version || !m_wake.open()) {
        xcb_disconnect(connection);
        return false;
    }
    m_xfixesEventBase = extension->first_event;
    m_clipboardAtom = internAtom(connection, "CLIPBOARD");
    // Besides a new owner, the mask covers the owner's window being destroyed and its client
    // closing, so a clipboard that loses its owner counts as a change too.
    xcb_xfixes_select_selection_input(connection, root, m_clipboardAtom,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    // The watching thread only polls for events, which does not send buffered requests, so the
    // selection has to be pushed out here.
    xcb_flush(connection);
    m_connection = connection;
    return true;
}

// The watching thread: waits for the server's events or the word to stop.
void LinuxPasteboard::watchEvents() {
    pollfd waits[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {m_wake.readEnd(), POLLIN, 0}};
    while (!xcb_connection_has_error(m_connection)) {
        // The queue is emptied before each wait because xcb may already have read events from the
        // socket, and poll would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            onEvent(*event);
            std::free(event);
        }
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return;
        if (waits[1].revents != 0)
            return;
    }
}

// On the watching thread.
void LinuxPasteboard::onEvent(const xcb_generic_event_t& event) {
    // The top bit only marks events sent by another client, so it is masked off. Extension events
    // are numbered from a base that the server assigns.
    if ((event.response_type & 0x7f) != m_xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != m_clipboardAtom)
        return;
    // Drops changes made through Qt's connection. With base 0x4400000 and mask 0x1fffff, owner
    // 0x4400007 loses its low bits, equals the base and is ours. A clipboard left without an owner
    // is still counted.
    if (m_ownIdBase != 0 && notify.owner != XCB_NONE && (notify.owner & ~m_ownIdMask) == m_ownIdBase)
        return;
    const long long count = ++m_shared->changeCount;
    // The count has gone up by now, so a later read() reports it even though nobody was there to
    // be told.
    if (m_shared->observerCount.load() == 0)
        return;
    // The text is asked for at once, before the read gets its turn on the queue. The callback
    // holds the shared state rather than this object, which may be gone by the time it runs.
    readAt(count, m_reader->ask(QString(PasteboardTargets::kEarlyTextTarget)),
           [shared = m_shared](PasteboardContents contents) { shared->observers.notify(contents); });
}

std::optional<Handle> LinuxPasteboard::observeChanges(std::function<void(PasteboardContents)> changed) {
    if (!m_watcher.joinable())
        return std::nullopt;
    Handle observer = m_shared->observers.add(std::move(changed));
    ++m_shared->observerCount;
    // Releasing the handle removes the observer before lowering the count, so the watching thread
    // does not skip a change while the observer is still registered.
    return Handle([shared = m_shared, observer = std::make_shared<Handle>(std::move(observer))] {
        observer->release();
        --shared->observerCount;
    });
}

// The count is taken now but the contents later, so after a change in between they may be newer
// than their count says.
void LinuxPasteboard::read(std::function<void(PasteboardContents)> done) {
    readAt(m_shared->changeCount.load(), nullptr, std::move(done));
}

// Safe from any thread: the reads run in order on their worker, the answers come in that order.
void LinuxPasteboard::readAt(long long changeCount, std::shared_ptr<const X11SelectionReader::Request> asked,
                             std::function<void(PasteboardContents)> done) {
    auto contents = std::make_shared<PasteboardContents>();
    contents->changeCount = changeCount;
    m_reads->async([scheduler = m_scheduler, reader = m_reader, contents, asked = std::move(asked),
                    done = std::move(done)]() mutable {
        const auto reading = reader->read(PasteboardTargets::wantedTargets, std::move(asked));
        if (!reading.targets.isEmpty())
            contents->items = {PasteboardTargets::itemFrom(reading.targets)};
        // Only the type names of an oversized target are wanted, so an item with empty data is
        // built just to translate them.
        for (const QString& target : reading.tooLarge)
            contents->tooLarge << PasteboardTargets::itemFrom({{target, QByteArray()}}).types();
        scheduler->post([contents, done = std::move(done)] { done(std::move(*contents)); });
    });
}

// Returns the new change count, which lets a caller tell its own write from later changes. The
// data is built separately for each mode because the clipboard takes ownership of what it is
// given.
long long LinuxPasteboard::write(const QList<PasteboardItem>& items, bool alsoAsSelection) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mimeDataFor(items), QClipboard::Clipboard);
    if (alsoAsSelection && clipboard->supportsSelection())
        clipboard->setMimeData(mimeDataFor(items), QClipboard::Selection);
    // Qt owns the clipboard through its own connection, whose changes the watch leaves out.
    return ++m_shared->changeCount;
}

} // namespace orbel::platform::linuxbackend
