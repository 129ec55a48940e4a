#pragma once

#include "X11EventStream.h"

#include <functional>

namespace orbel::platform::linuxbackend {

// Tells when the window manager's list of managed windows changes (_NET_CLIENT_LIST on the
// root window).
class ClientListWatcher {
public:
    explicit ClientListWatcher(std::function<void()> onChange);

    // False when there is no X display.
    bool start();

private:
    std::function<void()> m_onChange;
    X11EventStream m_stream;
    xcb_atom_t m_clientListAtom = XCB_ATOM_NONE;
    bool m_changed = false;
};

} // namespace orbel::platform::linuxbackend
