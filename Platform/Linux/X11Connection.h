#pragma once

#include <xcb/xcb.h>

namespace orbel::platform::linuxbackend {

// Qt's own connection to the X server; nullptr when the program does not run on X11 (or no
// longer has an application object).
xcb_connection_t* x11Connection();
// The root window of the first screen of that connection.
xcb_window_t x11RootWindow(xcb_connection_t* connection);

} // namespace orbel::platform::linuxbackend
