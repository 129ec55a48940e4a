#pragma once

#include <xcb/xcb.h>

namespace orbel::platform::linuxbackend {

// The atom of `name` on that connection; XCB_ATOM_NONE when the server does not answer, or, with
// `onlyIfExists`, when no client has made it yet.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false);

} // namespace orbel::platform::linuxbackend
