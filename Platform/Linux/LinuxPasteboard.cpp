#include "LinuxPasteboard.h"

#include "X11Atoms.h"

#include "../Log.h"
#include "../Scheduler.h"
#include "PasteboardTargets.h"
#include "X11Connection.h"
#include "X11SelectionReader.h"
#include "XcbReply.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace orbel::platform::linuxbackend {

namespace {

QMimeData* mimeDataFor(const QList<PasteboardItem>& items) {
    auto* mime = new QMimeData;
    // X11 selections hold one item; further items add the types the first lacks.
    for (const PasteboardItem& item : items) {
        for (const auto& [target, data] : PasteboardTargets::targetsFor(item)) {
            if (!mime->hasFormat(target))
                mime->setData(target, data);
        }
    }
    return mime;
}

} // namespace

LinuxPasteboard::LinuxPasteboard(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log)
    : m_scheduler(std::move(scheduler)), m_log(std::move(log)),
      m_reads(m_scheduler->serialQueue("pasteboard.read")), m_reader(std::make_shared<X11SelectionReader>()),
      m_events([this](const xcb_generic_event_t& event) { onEvent(event); }) {
    watch();
}

LinuxPasteboard::~LinuxPasteboard() = default;

void LinuxPasteboard::watch() {
    const bool open = m_events.open([this](xcb_connection_t* connection, xcb_window_t root) {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!extension || !extension->present)
            return false;
        XcbReply<xcb_xfixes_query_version_reply_t> version(
            xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr),
            &std::free);
        if (!version)
            return false;
        m_xfixesEventBase = extension->first_event;
        m_clipboardAtom = internAtom(connection, "CLIPBOARD");
        xcb_xfixes_select_selection_input(connection, root, m_clipboardAtom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        return true;
    });
    if (!open)
        m_log->info(kProductCategory, "área de transferência: sem X11 com XFixes, mudanças não são vistas");
}

void LinuxPasteboard::onEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != m_xfixesEventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
    if (notify.selection != m_clipboardAtom)
        return;
    if (notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && m_ownOwner != 0 &&
        notify.owner == m_ownOwner)
        return;
    ++m_changeCount;
    m_observers.notify();
}

std::optional<Handle> LinuxPasteboard::observeChanges(std::function<void()> changed) {
    if (!m_events.isOpen())
        return std::nullopt;
    return m_observers.add(std::move(changed));
}

void LinuxPasteboard::read(std::function<void(PasteboardContents)> done) {
    auto contents = std::make_shared<PasteboardContents>();
    contents->changeCount = m_changeCount;
    m_reads->async([scheduler = m_scheduler, reader = m_reader, contents, done = std::move(done)]() mutable {
        const auto targets = reader->read(PasteboardTargets::wantedTargets);
        if (!targets.isEmpty())
            contents->items = {PasteboardTargets::itemFrom(targets)};
        scheduler->post([contents, done = std::move(done)] { done(std::move(*contents)); });
    });
}

long long LinuxPasteboard::write(const QList<PasteboardItem>& items, bool alsoAsSelection) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(mimeDataFor(items), QClipboard::Clipboard);
    if (alsoAsSelection && clipboard->supportsSelection())
        clipboard->setMimeData(mimeDataFor(items), QClipboard::Selection);
    // Qt has set the owner on its own connection; asking there is answered after that.
    if (xcb_connection_t* qt = X11Connection::current()) {
        XcbReply<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(qt, xcb_get_selection_owner(qt, internAtom(qt, "CLIPBOARD")),
                                          nullptr),
            &std::free);
        if (owner)
            m_ownOwner = owner->owner;
    }
    // Told later, once the writer knows the count its write left.
    m_scheduler->post([observers = m_observers] { observers.notify(); });
    return ++m_changeCount;
}

} // namespace orbel::platform::linuxbackend
