#pragma once

#include <xcb/xcb.h>

#include <utility>
#include <vector>

namespace orbel::platform::linuxbackend {

// Windows of ours taken off the screen for a moment go back where they lay. `stacking` lists the
// managed windows bottom to top as they were before; each of `hidden` comes back paired with the
// nearest window above it that stayed on the screen, the one to restack it under, or
// XCB_WINDOW_NONE where none lay above it (it goes back on top, where a window manager maps it).
// Bottom to top, so that hidden windows under one sibling keep their order; the unmanaged ones
// (absent from `stacking`) come last, with no sibling.
std::vector<std::pair<xcb_window_t, xcb_window_t>> placesUnder(const std::vector<xcb_window_t>& stacking,
                                                               const std::vector<xcb_window_t>& hidden);

} // namespace orbel::platform::linuxbackend
