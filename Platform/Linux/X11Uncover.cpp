/*
 * Unmaps windows and blocks the calling thread until what lay under them is drawn again or the
 * time limit passes. It walks the window tree to find which uncovered parts clients must repaint,
 * then subtracts reported damage from that region until nothing is left. The private connection is
 * opened at first use and closed with the object. When damage cannot be observed, it sleeps for
 * the whole limit instead.
 */
#include "X11Uncover.h"

#include "X11Connection.h"
#include "X11EventStream.h"
#include "XcbReply.h"

#include <xcb/damage.h>

#include <poll.h>

#include <thread>

namespace orbel::platform::linuxbackend {

namespace {
using Clock = std::chrono::steady_clock;

// xcb allocates replies with malloc and leaves freeing them to the caller; this ties that to the
// scope.
template <typename T> XcbReply<T> owned(T* reply) {
    return XcbReply<T>(reply, &std::free);
}
} // namespace

X11Uncover::~X11Uncover() {
    if (m_connection)
        xcb_disconnect(m_connection);
}

// Tries once; later calls repeat the first outcome. True means only that the connection exists:
// whether damage can be watched shows in a nonzero m_damageEvent, so the caller checks both.
bool X11Uncover::connect() {
    if (std::exchange(m_tried, true))
        return m_connection != nullptr;
    m_connection = X11EventStream::connectToDisplay(m_root);
    if (!m_connection)
        return false;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    // The version query is more than a test: the extension expects a client to negotiate the
    // version before it uses other damage requests.
    if (damage && damage->present &&
        owned(xcb_damage_query_version_reply(
            m_connection,
            xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr)))
        m_damageEvent = damage->first_event;
    return true;
}

void X11Uncover::unmapAndAwaitRepaint(const std::vector<Window>& windows, const QRect& area) {
    if (windows.empty())
        return;
    if (!connect() || m_damageEvent == 0) {
        xcb_connection_t* connection = m_connection ? m_connection : X11Connection::current();
        if (!connection)
            return;
        for (const Window& window : windows)
            xcb_unmap_window(connection, window.id);
        // The round trip makes sure the server has handled the unmaps before the sleep begins, so
        // the whole limit is left for repainting.
        roundTrip(connection);
        std::this_thread::sleep_for(m_longest);
        return;
    }
    // Whatever is still queued comes from an earlier grab.
    while (xcb_generic_event_t* stale = xcb_poll_for_event(m_connection))
        std::free(stale);
    // Created before the unmaps, so that no drawing they cause is missed. Raw rectangles report
    // each drawing as it happens, with no need to subtract from the damage object between events.
    const xcb_damage_damage_t damage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    for (const Window& window : windows)
        xcb_unmap_window(m_connection, window.id);
    // The server paints the uncovered backgrounds while it unmaps, so its drawing is reported
    // before this request's sequence; the clients' repaints come after it.
    const xcb_get_input_focus_cookie_t boundary = xcb_get_input_focus(m_connection);
    std::free(xcb_get_input_focus_reply(m_connection, boundary, nullptr));

    QRegion uncovered;
    for (const Window& window : windows)
        uncovered += window.area;
    // Only what lies inside the grabbed area is worth waiting for, and places where the windows
    // overlap count once.
    uncovered &= area;
    auto root = owned(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr));
    const bool rootListens = root && (root->all_event_masks & XCB_EVENT_MASK_EXPOSURE);
    // The tree is walked after the round trip above, so the unmapped windows are no longer
    // viewable and claim no part of the region.
    awaitDamage(repaintedByClients(m_root, uncovered, QPoint(), rootListens), boundary.sequence);
    xcb_damage_destroy(m_connection, damage);
    xcb_flush(m_connection);
}

// Goes through the children from front to back, each taking its visible piece out of what remains
// and passing it to its own children. What no child covers belongs to the window itself and counts
// only if a client listens for exposures there. If a listening child covers the left 60 of 100
// columns and its parent does not listen, just those 60 are returned.
QRegion X11Uncover::repaintedByClients(xcb_window_t window, const QRegion& area, QPoint origin,
                                       bool listens) {
    auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    QRegion remaining = area;
    QRegion repainted;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<xcb_get_geometry_cookie_t> geometries;
        // All questions go out before the first answer is read, which saves two round trips per
        // child.
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(m_connection, children[i]));
            geometries.push_back(xcb_get_geometry(m_connection, children[i]));
        }
        // Children come bottom to top; the front-most one showing a part is the one repainting it.
        for (int i = count - 1; i >= 0; --i) {
            auto attribute = owned(xcb_get_window_attributes_reply(m_connection, attributes[i], nullptr));
            auto geometry = owned(xcb_get_geometry_reply(m_connection, geometries[i], nullptr));
            // Both replies are fetched before any child is skipped, even once nothing remains, so
            // none is left unread on the connection.
            if (!attribute || !geometry || remaining.isEmpty() ||
                attribute->map_state != XCB_MAP_STATE_VIEWABLE ||
                attribute->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
                continue;
            const int border = geometry->border_width;
            // X gives the position of the border's outer corner but the size without the border. A
            // 100x50 child at (10, 20) with border 2, in a parent at (0, 0), covers 104x54, and
            // its own children are placed from (12, 22).
            const QRect outer(origin.x() + geometry->x, origin.y() + geometry->y,
                              geometry->width + 2 * border, geometry->height + 2 * border);
            const QRegion piece = remaining & outer;
            if (piece.isEmpty())
                continue;
            remaining -= piece;
            repainted += repaintedByClients(children[i], piece, outer.topLeft() + QPoint(border, border),
                                            attribute->all_event_masks & XCB_EVENT_MASK_EXPOSURE);
        }
    }
    if (listens)
        repainted += remaining;
    return repainted;
}

void X11Uncover::awaitDamage(QRegion pending, std::uint32_t sinceSequence) {
    const Clock::time_point deadline = Clock::now() + m_longest;
    while (!pending.isEmpty()) {
        // Queued events are drained before sleeping, because xcb may already have read them from
        // the socket, where poll() would no longer signal them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The full sequence is xcb's 32-bit count and can be compared with a cookie's; the
            // 16-bit one in the event itself wraps around.
            if ((event->response_type & 0x7f) == m_damageEvent + XCB_DAMAGE_NOTIFY &&
                event->full_sequence >= sinceSequence) {
                const auto* drawn = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                // The damage object watches the root window, so the rectangle is in root pixels
                // like the pending region.
                pending -= QRect(drawn->area.x, drawn->area.y, drawn->area.width, drawn->area.height);
            }
            std::free(event);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (pending.isEmpty() || left.count() <= 0 || xcb_connection_has_error(m_connection))
            return;
        // The cast above cuts off fractions, so 5.9 ms left would read as 5; adding 1 waits up to
        // 6 instead of waking just short of the deadline.
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left.count()) + 1);
    }
}

} // namespace orbel::platform::linuxbackend
