/*
 * Follows the window manager's list of clients and reports when something that shapes the work
 * area may have changed. start() opens the stream, looks up the atoms and reads the first list
 * through readClientList(), which keeps m_clients and m_docks in step with the root window's
 * property. Events then come to handle(), which only sets m_changed or reads the list again. The
 * second callback given to the stream turns that flag into a call of m_onChange.
 */
#include "WorkAreaWatcher.h"

#include "X11Atoms.h"
#include "XcbReply.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orbel::platform::linuxbackend {

namespace {
// More clients than any desktop has.
constexpr std::uint32_t kMostClients = 65536;
} // namespace

// The flag is cleared before m_onChange runs, so a change noted while the callback is running
// stays set for the next report.
WorkAreaWatcher::WorkAreaWatcher(std::function<void()> onChange)
    : m_onChange(std::move(onChange)), m_stream([this](const xcb_generic_event_t& event) { handle(event); },
                                                [this] {
                                                    // One report for a burst of changes.
                                                    if (std::exchange(m_changed, false))
                                                        m_onChange();
                                                }) {}

bool WorkAreaWatcher::start() {
    const bool opened = m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        m_root = root;
        m_clientList = internAtom(connection, "_NET_CLIENT_LIST");
        m_workArea = internAtom(connection, "_NET_WORKAREA");
        m_strut = internAtom(connection, "_NET_WM_STRUT");
        m_strutPartial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
        m_windowType = internAtom(connection, "_NET_WM_WINDOW_TYPE");
        m_dockType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
        // Only these two atoms are required. If one of the others stays XCB_ATOM_NONE, its
        // comparison in handle() matches no property, and without m_windowType no window counts as
        // a dock.
        if (m_clientList == XCB_ATOM_NONE || m_dockType == XCB_ATOM_NONE)
            return false;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Selected before start() reads the first list, so a list that changes in between still
        // brings an event.
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        return true;
    });
    if (!opened)
        return false;
    // Without a window manager's list, panels could come and go unseen.
    if (!readClientList()) {
        m_stream.close();
        return false;
    }
    return true;
}

void WorkAreaWatcher::catchUp() {
    if (m_stream.hasUnread())
        m_stream.catchUp();
}

bool WorkAreaWatcher::readClientList() {
    xcb_connection_t* connection = m_stream.connection();
    XcbReply<xcb_get_property_reply_t> list(
        xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, m_root, m_clientList, XCB_ATOM_WINDOW, 0, kMostClients), nullptr),
        &std::free);
    // A window manager that lists no clients still keeps a property of type WINDOW, so an empty
    // list counts as kept. A missing property has another type and gives false; `listed` is then
    // empty and all known clients are forgotten.
    const bool kept = list && list->type == XCB_ATOM_WINDOW;
    std::set<xcb_window_t> listed;
    if (kept && list->format == 32) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
        // The length is in bytes and each window takes 4: 12 bytes are 3 windows.
        listed.insert(windows, windows + xcb_get_property_value_length(list.get()) / 4);
    }
    std::vector<xcb_window_t> added;
    // Both sets are sorted, as set_difference needs. With clients {5, 9} and a new list {5, 12},
    // `added` is {12}, and 9 leaves m_docks below.
    std::set_difference(listed.begin(), listed.end(), m_clients.begin(), m_clients.end(),
                        std::back_inserter(added));
    // Has to come before `listed` is moved into m_clients.
    std::erase_if(m_docks, [&listed](xcb_window_t window) { return !listed.contains(window); });
    m_clients = std::move(listed);
    // Every question goes out before the first answer is read: one round trip for all.
    std::vector<xcb_get_property_cookie_t> types;
    for (const xcb_window_t window : added)
        types.push_back(xcb_get_property(connection, 0, window, m_windowType, XCB_ATOM_ATOM, 0, 32));
    for (std::size_t i = 0; i < added.size(); ++i) {
        XcbReply<xcb_get_property_reply_t> type(xcb_get_property_reply(connection, types[i], nullptr),
                                                &std::free);
        bool dock = false;
        // The property may hold several types, and only the first is compared. A window that is
        // gone gives no reply and counts as no dock.
        if (type && type->format == 32 && xcb_get_property_value_length(type.get()) >= 4)
            dock = static_cast<const xcb_atom_t*>(xcb_get_property_value(type.get()))[0] == m_dockType;
        // The request sets the whole mask this connection has on the window, so both kinds of
        // event must go into one value.
        std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        if (dock) {
            mask |= XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            m_docks.insert(added[i]);
        }
        xcb_change_window_attributes(connection, added[i], XCB_CW_EVENT_MASK, &mask);
    }
    // Selecting events has no reply to wait for, so without the flush the requests could stay in
    // the buffer.
    xcb_flush(connection);
    return kept;
}

void WorkAreaWatcher::handle(const xcb_generic_event_t& event) {
    // The top bit only marks events sent with SendEvent.
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (property.window == m_root) {
            if (property.atom == m_clientList) {
                readClientList();
                m_changed = true;
            } else if (property.atom == m_workArea) {
                m_changed = true;
            }
        } else if (property.atom == m_strut || property.atom == m_strutPartial) {
            m_changed = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        // Or-ing keeps a change that an earlier event of the same burst has noted.
        m_changed |= m_docks.contains(reinterpret_cast<const xcb_configure_notify_event_t&>(event).window);
        break;
    case XCB_MAP_NOTIFY:
        m_changed |= m_docks.contains(reinterpret_cast<const xcb_map_notify_event_t&>(event).window);
        break;
    case XCB_UNMAP_NOTIFY:
        m_changed |= m_docks.contains(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window);
        break;
    default:
        break;
    }
}

} // namespace orbel::platform::linuxbackend
