/*
 * Turns a name into an atom with one blocking round trip, and a failed request into XCB_ATOM_NONE,
 * so callers have a single value to test.
 */
#include "X11Atoms.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel::platform::linuxbackend {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name, bool onlyIfExists) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, onlyIfExists, std::uint16_t(std::strlen(name)), name),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace orbel::platform::linuxbackend
