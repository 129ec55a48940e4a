#pragma once

#include <xcb/xcb.h>

#include <memory>

// The helper programs' connection to the display DISPLAY names, closed on every way out.
using XcbConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

inline XcbConnection connectToDisplay() {
    return {xcb_connect(nullptr, nullptr), &xcb_disconnect};
}
