/*
 * Describes windows from the X server's answers and their EWMH properties: a single window, all
 * managed ones from front to back, or just the rectangles of visible panels. The full description
 * gathers title, layer, opacity and shown state through small helpers, each waiting for its own
 * answers. The panel query sends its questions in batches instead, since it has to look at every
 * window to find a few. Windows may vanish at any point, so a failed reply leads to a default or a
 * skipped window and does not end the listing.
 */
#include "X11WindowList.h"

#include "X11Atoms.h"
#include "XcbReply.h"

#include "../TextBounds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace orbel::platform::linuxbackend {

namespace {

// Falls back to the older property only when the UTF-8 name cannot be read. The byte cap is four
// times the text limit because a UTF-8 character takes at most 4 bytes; boundedText() then works
// on the decoded text.
QString windowTitle(X11Connection& x11, xcb_window_t window) {
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (xcb_ewmh_get_wm_name_reply(x11.ewmh(), xcb_ewmh_get_wm_name(x11.ewmh(), window), &name, nullptr)) {
        // Another program's text, shown in our windows: bounded.
        const QString title =
            QString::fromUtf8(name.strings, std::min<qsizetype>(name.strings_len, kShownTextLimit * 4));
        // The string holds its own decoded copy, so the reply's buffer can be released before the
        // title is used.
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return boundedText(title);
    }
    // Older clients only set the Latin-1 WM_NAME.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            x11.connection(),
            xcb_get_property(x11.connection(), 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 1024),
            nullptr),
        &std::free);
    // An unset property answers with format 0 and so gives an empty title. The requested length
    // counts 4-byte units: 1024 fetches at most 4096 bytes.
    if (!reply || reply->format != 8)
        return {};
    return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
}

// Interned on the first call and kept for the life of the process. Atoms belong to the server, not
// to a connection, so the value also holds for other connections to the same server.
xcb_atom_t opacityAtom(xcb_connection_t* c) {
    static const xcb_atom_t atom = internAtom(c, "_NET_WM_WINDOW_OPACITY");
    return atom;
}

// Scales the 32-bit value to 0 to 1: 0xffffffff gives 1.0 and 0x7fffffff about 0.5. An empty
// result keeps a window that sets nothing apart from one that asks for full opacity.
std::optional<double> windowOpacity(X11Connection& x11, xcb_window_t window) {
    xcb_connection_t* c = x11.connection();
    const xcb_atom_t atom = opacityAtom(c);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom, XCB_ATOM_CARDINAL, 0, 1), nullptr),
        &std::free);
    // The length is in bytes, so anything under 4 holds no complete value to read below.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const quint32 value = *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    return value / double(0xffffffffu);
}

// Layers as a stacking order: the desktop below applications, panels and notifications above.
int windowLayer(X11Connection& x11, xcb_window_t window) {
    xcb_ewmh_connection_t* ewmh = x11.ewmh();
    xcb_ewmh_get_atoms_reply_t types;
    // A window whose type cannot be read counts as an application window.
    if (!xcb_ewmh_get_wm_window_type_reply(ewmh, xcb_ewmh_get_wm_window_type(ewmh, window), &types, nullptr))
        return 0;
    int layer = 0;
    if (types.atoms_len > 0) {
        // EWMH lists the types in order of preference, and only the first is looked at: an unknown
        // first type leaves layer 0 even if a dock type follows.
        const xcb_atom_t type = types.atoms[0];
        if (type == ewmh->_NET_WM_WINDOW_TYPE_DESKTOP)
            layer = -1;
        else if (type == ewmh->_NET_WM_WINDOW_TYPE_DOCK)
            layer = 20;
        else if (type == ewmh->_NET_WM_WINDOW_TYPE_NOTIFICATION ||
                 type == ewmh->_NET_WM_WINDOW_TYPE_TOOLTIP ||
                 type == ewmh->_NET_WM_WINDOW_TYPE_DROPDOWN_MENU ||
                 type == ewmh->_NET_WM_WINDOW_TYPE_POPUP_MENU)
            layer = 25;
    }
    xcb_ewmh_get_atoms_reply_wipe(&types);
    return layer;
}

} // namespace

// Only the size and position decide whether there is a result. Everything else has a default: pid
// 0, an empty title, no margins, layer 0, no opacity.
std::optional<X11ClientWindow> describeClientWindow(X11Connection& x11, xcb_window_t window) {
    xcb_connection_t* c = x11.connection();
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    // The geometry reply gives a position relative to the parent, which is often the manager's
    // frame. Translating the window's own corner (0, 0) gives root pixels: a client at (1, 30)
    // inside a borderless frame at (99, 100) lies at (100, 130).
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, x11.root(), 0, 0), nullptr),
        &std::free);
    // A window destroyed since the list was read answers nothing.
    if (!geometry || !origin)
        return std::nullopt;
    X11ClientWindow result;
    result.id = window;
    result.pid = x11.windowPid(window).value_or(0);
    result.title = windowTitle(x11, window);
    result.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    xcb_ewmh_get_extents_reply_t extents;
    if (xcb_ewmh_get_frame_extents_reply(x11.ewmh(), xcb_ewmh_get_frame_extents(x11.ewmh(), window), &extents,
                                         nullptr))
        result.frameExtents = QMargins(static_cast<int>(extents.left), static_cast<int>(extents.top),
                                       static_cast<int>(extents.right), static_cast<int>(extents.bottom));
    const auto states = x11.windowStates(window);
    const bool hidden =
        std::find(states.begin(), states.end(), x11.ewmh()->_NET_WM_STATE_HIDDEN) != states.end();
    // Both tests are needed, since a window manager can keep a minimised window mapped and only
    // mark it hidden.
    result.shown = x11.isMapped(window) && !hidden;
    result.layer = windowLayer(x11, window);
    result.opacity = windowOpacity(x11, window);
    return result;
}

std::vector<X11ClientWindow> clientWindowsFrontToBack(X11Connection& x11) {
    std::vector<X11ClientWindow> result;
    const std::vector<xcb_window_t> stacking = x11.clientStacking();
    // The stacking list runs from bottom to top, so it is read backwards. Windows that are gone
    // drop out, which can make the result shorter than the list.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        if (auto window = describeClientWindow(x11, *it))
            result.push_back(std::move(*window));
    }
    return result;
}

// Works in two batches: the types of all windows, then three questions for each dock found. With
// 40 windows and 2 docks, that is 40 and then 6 requests, with about one wait per batch instead of
// 46.
std::vector<QRect> shownDockFrames(X11Connection& x11) {
    xcb_ewmh_connection_t* ewmh = x11.ewmh();
    xcb_connection_t* c = x11.connection();
    std::vector<xcb_window_t> clients = x11.clientStacking();
    if (clients.empty()) {
        // No window manager lists its clients: the panels are children of the root.
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x11.root()), nullptr),
                                              &std::free);
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            // The child ids lie inside the reply's memory, so they are copied out before the reply
            // is freed at the end of this block.
            clients.assign(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    // Every question goes out before the first answer is read: one round trip, not one per window.
    std::vector<xcb_get_property_cookie_t> typeCookies;
    for (xcb_window_t window : clients)
        typeCookies.push_back(xcb_ewmh_get_wm_window_type(ewmh, window));
    std::vector<xcb_window_t> docks;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        xcb_ewmh_get_atoms_reply_t types;
        // Cookies and clients share the same index, so the two lists must stay in step. A window
        // that is gone or has no type is passed over.
        if (!xcb_ewmh_get_wm_window_type_reply(ewmh, typeCookies[i], &types, nullptr))
            continue;
        if (types.atoms_len > 0 && types.atoms[0] == ewmh->_NET_WM_WINDOW_TYPE_DOCK)
            docks.push_back(clients[i]);
        xcb_ewmh_get_atoms_reply_wipe(&types);
    }
    // The cookies of one dock, kept together so that its three answers can be matched up later.
    struct Questions {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
    };
    std::vector<Questions> questions;
    for (xcb_window_t window : docks)
        questions.push_back({xcb_get_window_attributes(c, window), xcb_get_geometry(c, window),
                             xcb_translate_coordinates(c, window, x11.root(), 0, 0)});
    std::vector<QRect> frames;
    for (const Questions& asked : questions) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, asked.attributes, nullptr), &std::free);
        XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, asked.geometry, nullptr),
                                                    &std::free);
        XcbReply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(c, asked.origin, nullptr), &std::free);
        // All three replies are taken before the test, so a failed one leaves none of the others
        // unread. Viewable means that the window and all its ancestors are mapped, so a panel in
        // an unmapped parent is left out.
        if (attributes && geometry && origin && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            frames.emplace_back(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }
    return frames;
}

} // namespace orbel::platform::linuxbackend
