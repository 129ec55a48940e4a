/*
 * Listens to property changes on the X root window and calls back when the list of managed windows
 * is among them. The event handler only sets a flag, and the second handler turns that flag into
 * one call.
 */
#include "ClientListWatcher.h"

#include "X11Atoms.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace orbel::platform::linuxbackend {

ClientListWatcher::ClientListWatcher(std::function<void()> onChange)
    : m_onChange(std::move(onChange)),
      m_stream(
          [this](const xcb_generic_event_t& event) {
              // The mask strips the top bit, which X sets on events sent by another client.
              if ((event.response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                  reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == m_clientListAtom)
                  m_changed = true;
          },
          [this] {
              // One report for a burst of changes.
              if (std::exchange(m_changed, false))
                  m_onChange();
          }) {}

bool ClientListWatcher::start() {
    return m_stream.open([this](xcb_connection_t* connection, xcb_window_t root) {
        m_clientListAtom = internAtom(connection, "_NET_CLIENT_LIST");
        if (m_clientListAtom == XCB_ATOM_NONE)
            return false;
        // This mask reports changes of every root property, hence the atom check in the event
        // handler.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        return true;
    });
}

} // namespace orbel::platform::linuxbackend
