#pragma once

#include "Platform/Linux/WakePipe.h"

#include <xcb/xcb.h>

#include <functional>
#include <thread>

namespace orbel::test {

// An owner's answer to a request: the property it wrote the data to, or XCB_ATOM_NONE to refuse.
void sendSelectionAnswer(xcb_connection_t* connection, const xcb_selection_request_event_t& request,
                         xcb_atom_t property);

// Another client that takes the clipboard on a connection of its own and, once told to serve,
// hands the requests and property notices it gets to its owner's handlers on a thread of its own,
// until destroyed.
class ClipboardOwnerThread {
public:
    ClipboardOwnerThread();
    ~ClipboardOwnerThread();
    ClipboardOwnerThread(const ClipboardOwnerThread&) = delete;
    ClipboardOwnerThread& operator=(const ClipboardOwnerThread&) = delete;

    using OnRequest = std::function<void(const xcb_selection_request_event_t&)>;
    using OnPropertyNotify = std::function<void(const xcb_property_notify_event_t&)>;
    // The handlers run on the thread; what they ask of the server is sent after each batch.
    void serve(OnRequest onRequest, OnPropertyNotify onPropertyNotify);

    // Whether it took the clipboard.
    bool owns() const { return m_owns; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_atom_t atom(const char* name) const;

private:
    void run(const OnRequest& onRequest, const OnPropertyNotify& onPropertyNotify);

    xcb_connection_t* m_connection = nullptr;
    bool m_owns = false;
    platform::linuxbackend::WakePipe m_wake;
    std::thread m_thread;
};

} // namespace orbel::test
