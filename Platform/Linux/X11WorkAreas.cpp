/*
 * Reads the strips that panels reserve along the screen edges and works out what they leave free
 * of one screen. readStruts() does all the talking to the server and also fills in the root size;
 * workArea() depends on its arguments alone. The root size has to accompany the struts because
 * right and bottom strips are measured from the far edges of the whole X screen, not of one
 * monitor.
 */
#include "X11WorkAreas.h"

#include "X11Connection.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

namespace {

// The area of the root the strut keeps.
QRect strutRect(const Strut& strut, const QSize& root) {
    // Both ends are inclusive, so a strut from 0 to 1079 is 1080 pixels long.
    const int length = strut.end - strut.start + 1;
    switch (strut.edge) {
    case Strut::Edge::left:
        return QRect(0, strut.start, strut.thickness, length);
    case Strut::Edge::right:
        return QRect(root.width() - strut.thickness, strut.start, strut.thickness, length);
    case Strut::Edge::top:
        return QRect(strut.start, 0, length, strut.thickness);
    case Strut::Edge::bottom:
        return QRect(strut.start, root.height() - strut.thickness, length, strut.thickness);
    }
    return {};
}

} // namespace

// Takes two 1920x1080 screens side by side as a 3840x1080 root: a right strut of 50 covers x 3790
// to 3839. On the second screen the right edge moves from 3839 to 3789, leaving a width of 1870;
// the first screen does not meet the strip and stays whole.
QRect workArea(const QRect& screen, const QSize& root, const std::vector<Strut>& struts) {
    int left = screen.left();
    int top = screen.top();
    int right = screen.right();
    int bottom = screen.bottom();
    for (const Strut& strut : struts) {
        // readStruts() adds all four edges for each panel, so struts of thickness 0 are ordinary
        // input and are dropped here.
        if (strut.thickness <= 0 || strut.end < strut.start)
            continue;
        const QRect kept = strutRect(strut, root).intersected(screen);
        if (kept.isEmpty())
            continue;
        // Struts on the same side do not add up; the deepest one wins, so 30 and 50 on the left
        // cut 50. The steps of 1 are there because QRect's right() and bottom() name the last
        // pixel inside.
        switch (strut.edge) {
        case Strut::Edge::left:
            left = std::max(left, kept.right() + 1);
            break;
        case Strut::Edge::right:
            right = std::min(right, kept.left() - 1);
            break;
        case Strut::Edge::top:
            top = std::max(top, kept.bottom() + 1);
            break;
        case Strut::Edge::bottom:
            bottom = std::min(bottom, kept.top() - 1);
            break;
        }
    }
    // When opposite struts meet and leave nothing, the whole screen is returned, so a caller does
    // not get an empty rectangle for a screen that has an area.
    if (right < left || bottom < top)
        return screen;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Without a connection the result is empty and the root size is left untouched. If the client list
// cannot be read, the root size is set and the list has no struts.
std::optional<std::vector<Strut>> readStruts(QSize& root) {
    X11Connection* x11 = X11Connection::get();
    if (!x11)
        return std::nullopt;
    xcb_ewmh_connection_t* ewmh = x11->ewmh();
    const xcb_screen_t* screen = ewmh->screens[x11->screenNumber()];
    root = QSize(screen->width_in_pixels, screen->height_in_pixels);
    xcb_ewmh_get_windows_reply_t clients;
    if (!xcb_ewmh_get_client_list_reply(ewmh, xcb_ewmh_get_client_list(ewmh, x11->screenNumber()), &clients,
                                        nullptr))
        return std::vector<Strut>{};
    std::vector<Strut> struts;
    for (std::uint32_t i = 0; i < clients.windows_len; ++i) {
        const xcb_window_t window = clients.windows[i];
        xcb_ewmh_wm_strut_partial_t partial;
        if (xcb_ewmh_get_wm_strut_partial_reply(ewmh, xcb_ewmh_get_wm_strut_partial(ewmh, window), &partial,
                                                nullptr)) {
            // Left and right strips have their stretch along y, top and bottom ones along x.
            struts.push_back(
                {Strut::Edge::left, int(partial.left), int(partial.left_start_y), int(partial.left_end_y)});
            struts.push_back({Strut::Edge::right, int(partial.right), int(partial.right_start_y),
                              int(partial.right_end_y)});
            struts.push_back(
                {Strut::Edge::top, int(partial.top), int(partial.top_start_x), int(partial.top_end_x)});
            struts.push_back({Strut::Edge::bottom, int(partial.bottom), int(partial.bottom_start_x),
                              int(partial.bottom_end_x)});
            // The partial form takes precedence: the full-edge form is not read as well, as it
            // would widen a short strip to the whole edge.
            continue;
        }
        // Older panels set only the full-edge form.
        xcb_ewmh_get_extents_reply_t full;
        if (xcb_ewmh_get_wm_strut_reply(ewmh, xcb_ewmh_get_wm_strut(ewmh, window), &full, nullptr)) {
            // This form names no stretch, so each strip runs along the whole edge, with height or
            // width minus 1 as its inclusive end.
            struts.push_back({Strut::Edge::left, int(full.left), 0, root.height() - 1});
            struts.push_back({Strut::Edge::right, int(full.right), 0, root.height() - 1});
            struts.push_back({Strut::Edge::top, int(full.top), 0, root.width() - 1});
            struts.push_back({Strut::Edge::bottom, int(full.bottom), 0, root.width() - 1});
        }
    }
    xcb_ewmh_get_windows_reply_wipe(&clients);
    return struts;
}

} // namespace orbel::platform::linuxbackend
