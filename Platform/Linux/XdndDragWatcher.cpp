#include "XdndDragWatcher.h"

#include "X11Atoms.h"

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <xcb/xfixes.h>

#include <cstdlib>

namespace orbel::platform::linuxbackend {

namespace {
bool holdsFileUrl(const QByteArray& uriList) {
    for (const QByteArray& line : uriList.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith('#') && QUrl::fromEncoded(entry).isLocalFile())
            return true;
    }
    return false;
}
} // namespace

XdndDragWatcher::XdndDragWatcher(std::function<bool()> isOwnDrag)
    : m_isOwnDrag(std::move(isOwnDrag)),
      m_stream([this](const xcb_generic_event_t& event) { handle(event); }) {}

bool XdndDragWatcher::start() {
    return m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!fixes || !fixes->present)
            return false;
        std::free(
            xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
        m_fixesEventBase = fixes->first_event;
        m_selection = internAtom(connection, "XdndSelection");
        m_uriList = internAtom(connection, "text/uri-list");
        m_property = internAtom(connection, "ORBEL_XDND_URIS");
        // An unmapped window of our own receives the conversions.
        m_requestor = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_requestor, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(connection, m_requestor, m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        return true;
    });
}

void XdndDragWatcher::handle(const xcb_generic_event_t& event) {
    const int type = event.response_type & 0x7f;
    if (type == m_fixesEventBase + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
        if (notify.owner == XCB_WINDOW_NONE || m_isOwnDrag())
            return;
        askForUris(notify.selection_timestamp);
    } else if (type == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (!m_awaitingAnswer || notify.requestor != m_requestor)
            return;
        if (notify.property == XCB_ATOM_NONE)
            finishDrag(false);
        else
            readUris();
    }
}

void XdndDragWatcher::askForUris(xcb_timestamp_t time) {
    xcb_connection_t* connection = m_stream.connection();
    m_awaitingAnswer = true;
    xcb_convert_selection(connection, m_requestor, m_selection, m_uriList, m_property, time);
    xcb_flush(connection);
}

void XdndDragWatcher::readUris() {
    xcb_connection_t* connection = m_stream.connection();
    auto* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, m_requestor, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        nullptr);
    QByteArray uris;
    if (reply && reply->format == 8)
        uris = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    std::free(reply);
    finishDrag(holdsFileUrl(uris));
}

void XdndDragWatcher::finishDrag(bool offersFiles) {
    m_awaitingAnswer = false;
    m_offersFiles = offersFiles;
    ++m_changeCount;
}

} // namespace orbel::platform::linuxbackend
