#pragma once

#include <xcb/xcb.h>

#include <vector>

namespace orbel::bench {

// Keys typed as a user types them, through XTest on a connection the caller owns, named by
// their keysyms in the server's keyboard map.
class XTestKeyboard {
public:
    explicit XTestKeyboard(xcb_connection_t* connection);

    // The first key that types `keysym`; 0 when none does.
    xcb_keycode_t keycode(xcb_keysym_t keysym) const;
    // Presses the keys in order and releases them in reverse order: a chord such as
    // {Shift_L, Super_L, v}, or one key; then sends the requests.
    void type(const std::vector<xcb_keysym_t>& chord) const;

private:
    xcb_connection_t* m_connection;
    std::vector<xcb_keysym_t> m_keysyms;
    int m_minKeycode = 0;
    int m_keysymsPerKeycode = 0;
};

} // namespace orbel::bench
