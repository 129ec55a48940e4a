/*
 * Opens an ordinary managed window and follows its outer frame by combining X events with fresh
 * queries. openWindow() must succeed before waitForFrame(), since it creates the window and
 * subscribes to the events that wake the wait. Events serve only as a signal to look again; the
 * position itself comes from frame(), which asks the server each time. Both waits give up at a
 * deadline.
 */
#include "FrameWatcher.h"

#include <cstring>

namespace orbel::bench {

namespace {
template <typename T> using Reply = XcbReply<T>;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

FrameWatcher::FrameWatcher() {
    if (connected())
        m_frameExtents = atom("_NET_FRAME_EXTENTS");
}

// Reads a single 32-bit window id from the root; a missing property or one of another length gives
// XCB_WINDOW_NONE.
xcb_window_t FrameWatcher::windowManager() {
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_screen->root, check, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        &std::free);
    return reply && xcb_get_property_value_length(reply.get()) == 4
               ? *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()))
               : xcb_window_t(XCB_WINDOW_NONE);
}

// Subscribes to events before mapping, so that no change goes unseen, then tests for readiness
// again after each event. On false the window stays as it is, without the subscription to its
// frame.
bool FrameWatcher::openWindow(const char* title, std::chrono::milliseconds timeout) {
    const xcb_window_t root = m_screen->root;
    const std::uint32_t rootMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // _NET_ACTIVE_WINDOW lives on the root, so a focus change wakes the wait below through this
    // mask.
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &rootMask);

    m_window = xcb_generate_id(m_connection);
    const std::uint32_t values[] = {m_screen->white_pixel,
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, root, 200, 150, 400, 300, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(std::strlen(title)), title);
    // Takes the keyboard focus when given it, and keeps the place it asks for.
    const std::uint32_t wmHints[9] = {1, 1};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                        32, 9, wmHints);
    // Flags 1 and 2 mark the position and size as chosen by the user, which asks the window
    // manager not to place the window itself; the remaining fields stay zero.
    std::uint32_t sizeHints[18] = {1 | 2, 200, 150, 400, 300};
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, sizeHints);
    xcb_map_window(m_connection, m_window);
    xcb_flush(m_connection);

    const xcb_atom_t activeWindow = atom("_NET_ACTIVE_WINDOW");
    const auto ready = [&] {
        Reply<xcb_get_property_reply_t> active(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, root, activeWindow, XCB_ATOM_WINDOW, 0, 1),
                nullptr),
            &std::free);
        const bool focused = active && xcb_get_property_value_length(active.get()) == 4 &&
                             *static_cast<xcb_window_t*>(xcb_get_property_value(active.get())) == m_window;
        // Focus alone is not enough: the window must also have been reparented and have readable
        // frame extents. Under a window manager that does not reparent, this stays false until the
        // timeout.
        return focused && topLevelOf(m_window) != m_window && frame().has_value();
    };
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!ready()) {
        xcb_generic_event_t* event = nextEvent(deadline);
        if (!event)
            return false;
        std::free(event);
    }
    // The frame's own moves come as events too.
    const std::uint32_t frameMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // This has to wait until now, because the frame exists only after reparenting. Moving the
    // frame leaves the client window in the same place within it.
    xcb_change_window_attributes(m_connection, topLevelOf(m_window), XCB_CW_EVENT_MASK, &frameMask);
    sync();
    return true;
}

// Climbs parent by parent until the next one is the root: for client → decoration → frame → root
// it returns the frame. If a query fails, the window reached so far is returned.
xcb_window_t FrameWatcher::topLevelOf(xcb_window_t window) {
    for (;;) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
}

std::optional<QRect> FrameWatcher::frame() {
    // The three requests go out before the first reply is awaited, which costs about one round
    // trip instead of three.
    const auto geometryCookie = xcb_get_geometry(m_connection, m_window);
    const auto originCookie = xcb_translate_coordinates(m_connection, m_window, m_screen->root, 0, 0);
    const auto extentsCookie =
        xcb_get_property(m_connection, 0, m_window, m_frameExtents, XCB_ATOM_CARDINAL, 0, 4);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, geometryCookie, nullptr),
                                             &std::free);
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(m_connection, originCookie, nullptr), &std::free);
    Reply<xcb_get_property_reply_t> extents(xcb_get_property_reply(m_connection, extentsCookie, nullptr),
                                            &std::free);
    if (!geometry || !origin || !extents || xcb_get_property_value_length(extents.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(extents.get()));
    // A 400×300 client at (205, 174) with extents 5, 5, 24, 5 gives a frame at (200, 150) of
    // 410×329.
    return QRect(origin->dst_x - int(e[0]), origin->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
                 geometry->height + int(e[2] + e[3]));
}

std::optional<double> FrameWatcher::waitForFrame(const QRect& target, Clock::time_point from,
                                                 std::chrono::milliseconds timeout) {
    // The timeout counts from this call, while the result counts from `from`, so the result can
    // exceed the timeout.
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // Everything already told is read before the frame is asked again.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        // An unreadable frame is nullopt, which never equals the target, so the wait goes on. A
        // frame already in place returns without waiting for an event.
        if (frame() == target)
            return msBetween(from, Clock::now());
        xcb_generic_event_t* event = nextEvent(deadline);
        if (!event)
            return std::nullopt;
        std::free(event);
    }
}

} // namespace orbel::bench
