/*
 * Turns keysyms into key presses by a copy of the server's keyboard map, taken once in the
 * constructor; a later change of layout is not noticed. If the connection or the request fails,
 * the copy stays empty and keycode() finds nothing.
 */
#include "benchmarks/support/XTestKeyboard.h"

#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>

namespace orbel::bench {

XTestKeyboard::XTestKeyboard(xcb_connection_t* connection) : m_connection(connection) {
    if (xcb_connection_has_error(connection))
        return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    m_minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, std::uint8_t(count)), nullptr);
    if (!mapping)
        return;
    m_keysymsPerKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    m_keysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping));
    std::free(mapping);
}

xcb_keycode_t XTestKeyboard::keycode(xcb_keysym_t keysym) const {
    for (std::size_t i = 0; i < m_keysyms.size(); ++i) {
        // The map is a flat table with a fixed number of keysyms per key. With a lowest keycode of
        // 8 and 7 keysyms per key, index 212 gives 8 + 30 = 38. The column is ignored, so type()
        // adds no Shift by itself.
        if (m_keysyms[i] == keysym)
            return xcb_keycode_t(m_minKeycode + int(i) / m_keysymsPerKeycode);
    }
    return 0;
}

void XTestKeyboard::type(const std::vector<xcb_keysym_t>& chord) const {
    for (xcb_keysym_t keysym : chord)
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, keycode(keysym), XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    for (auto it = chord.rbegin(); it != chord.rend(); ++it)
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, keycode(*it), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

} // namespace orbel::bench
