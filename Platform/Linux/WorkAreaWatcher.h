#pragma once

#include "X11EventStream.h"

#include <functional>
#include <set>

namespace orbel::platform::linuxbackend {

// Tells when what the screens' work areas are made of may have changed: the window manager's
// list of clients or its work area, a client's struts, or a panel (a dock window) shown, hidden,
// moved or resized. Only panels are watched for their frames, so ordinary windows moving tell
// nothing.
class WorkAreaWatcher {
public:
    explicit WorkAreaWatcher(std::function<void()> onChange);

    // False without an X display or a window manager that lists its clients.
    bool start();
    // Reads what the server sent before this call, when anything waits unread; without that,
    // asks the server nothing.
    void catchUp();

private:
    void handle(const xcb_generic_event_t& event);
    // Follows the clients now listed: new ones are watched, and asked whether they are panels.
    // False when the window manager keeps no list.
    bool readClientList();

    std::function<void()> m_onChange;
    X11EventStream m_stream;
    xcb_window_t m_root = 0;
    xcb_atom_t m_clientList = XCB_ATOM_NONE;
    xcb_atom_t m_workArea = XCB_ATOM_NONE;
    xcb_atom_t m_strut = XCB_ATOM_NONE;
    xcb_atom_t m_strutPartial = XCB_ATOM_NONE;
    xcb_atom_t m_windowType = XCB_ATOM_NONE;
    xcb_atom_t m_dockType = XCB_ATOM_NONE;
    std::set<xcb_window_t> m_clients;
    std::set<xcb_window_t> m_docks;
    bool m_changed = false;
};

} // namespace orbel::platform::linuxbackend
