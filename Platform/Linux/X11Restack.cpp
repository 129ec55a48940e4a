/*
 * Pairs each hidden window with its future upper sibling in one walk over the stacking list,
 * without asking the server anything.
 */
#include "X11Restack.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

// With stacking 1, 2, 3, 4 and 1, 2, 4 hidden, the walk gives 4 none, 2 under 3 and 1 under 3;
// reversed, that is (1, 3), (2, 3), (4, none).
std::vector<std::pair<xcb_window_t, xcb_window_t>> placesUnder(const std::vector<xcb_window_t>& stacking,
                                                               const std::vector<xcb_window_t>& hidden) {
    const auto isHidden = [&](xcb_window_t window) {
        return std::find(hidden.begin(), hidden.end(), window) != hidden.end();
    };
    std::vector<std::pair<xcb_window_t, xcb_window_t>> places;
    xcb_window_t above = XCB_WINDOW_NONE;
    // Top to bottom: each hidden window takes the last shown window passed over it.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (isHidden(*it))
            places.emplace_back(*it, above);
        else
            above = *it;
    }
    std::reverse(places.begin(), places.end());
    for (xcb_window_t window : hidden) {
        if (std::find(stacking.begin(), stacking.end(), window) == stacking.end())
            places.emplace_back(window, XCB_WINDOW_NONE);
    }
    return places;
}

} // namespace orbel::platform::linuxbackend
