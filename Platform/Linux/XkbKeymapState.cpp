/*
 * Mirrors the X server's core keyboard in two xkbcommon objects, a keymap and a state built from
 * it. load reads both from the server, and update then applies state events to the local copy
 * without asking the server again. Those events have to be asked for first, through selectChanges.
 * update touches only modifiers and groups, so a changed keymap needs another load.
 */
#include "XkbKeymapState.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

// The XKB protocol header names a field `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace orbel::platform::linuxbackend {

void XkbKeymapState::selectChanges(xcb_connection_t* connection) {
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const std::uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // events is both the set to affect and the set to select in full, so no per-event details
    // follow. mapParts likewise serves as mask and as value.
    xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, mapParts, mapParts, nullptr);
}

bool XkbKeymapState::load(xkb_context* context, xcb_connection_t* connection) {
    clear();
    if (!context || !connection)
        return false;
    m_device = xkb_x11_get_core_keyboard_device_id(connection);
    if (m_device < 0)
        return false;
    m_keymap = xkb_x11_keymap_new_from_device(context, connection, m_device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (m_keymap)
        m_state = xkb_x11_state_new_from_device(m_keymap, connection, m_device);
    // A keymap whose state could not be made is dropped too, so the two pointers are either both
    // set or both null.
    if (!m_keymap || !m_state) {
        clear();
        return false;
    }
    return true;
}

void XkbKeymapState::clear() {
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    // Nulling the pointers lets clear run again: load calls it first and on failure, and so does
    // the destructor.
    m_state = nullptr;
    m_keymap = nullptr;
}

void XkbKeymapState::update(const xcb_xkb_state_notify_event_t& event) {
    if (!m_state || event.deviceID != m_device)
        return;
    // The event's masks replace the previous ones rather than adding to them.
    xkb_state_update_mask(m_state, event.baseMods, event.latchedMods, event.lockedMods,
                          std::uint16_t(event.baseGroup), std::uint16_t(event.latchedGroup),
                          event.lockedGroup);
}

} // namespace orbel::platform::linuxbackend
