#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace orbel::platform::linuxbackend::XInputRawEvents {

// The XInput extension's opcode when the display speaks XInput 2, which also delivers raw events
// while another client grabs the device; nullopt otherwise.
std::optional<std::uint8_t> opcode(xcb_connection_t* connection);

// Asks for the raw events in `mask` (XCB_INPUT_XI_EVENT_MASK_RAW_* bits) of the master devices,
// on the root window; an empty mask asks for none.
void select(xcb_connection_t* connection, xcb_window_t root, std::uint32_t mask);

} // namespace orbel::platform::linuxbackend::XInputRawEvents
