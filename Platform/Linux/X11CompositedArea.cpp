/*
 * Composes a picture of a screen area from the windows' own pixmaps, leaving out the windows of
 * this process. The constructor finds out which extensions the server has and looks up the atoms.
 * read() lists the root's children from bottom to top, drops those ours() recognises, and paints
 * the rest over the root pixmap, each with its shape and opacity. Requests go out in batches, and
 * their replies are matched to windows by index, so the cookie lists must keep the order of the
 * windows. m_ours lasts between calls, so a known window is not asked again.
 */
#include "X11CompositedArea.h"

#include "XcbReply.h"

#include <QPainter>
#include <QRegion>

#include <xcb/composite.h>
#include <xcb/shape.h>

#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {
// Sets the alpha byte and leaves the three colour bytes to the pixel.
constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kAllPlanes = ~0u;
// A window manager's frame holds the client, which may hold a window of its own: deeper than
// that no program keeps its top-level window.
constexpr int kFrameDepth = 2;

xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    // A failed request gives XCB_NONE, the same as an atom that does not exist.
    return reply ? reply->atom : XCB_NONE;
}

// The 32-bit pixels of a GetImage reply of `size`, or null when it holds fewer.
const std::uint32_t* pixelsOf(const xcb_get_image_reply_t* reply, const QSize& size) {
    if (!reply)
        return nullptr;
    const auto bytes = static_cast<std::size_t>(xcb_get_image_data_length(reply));
    // Four bytes a pixel: 100 by 50 needs 20000. A reply with 16-bit pixels holds half of that and
    // is turned down, so no caller reads past its end.
    if (bytes < static_cast<std::size_t>(size.width()) * size.height() * 4)
        return nullptr;
    // Points into the reply, which must therefore outlive the pixels.
    return reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
}

// Opaque pixels (depth 24: the top byte is padding) copied into `image` at `at`.
void copyOpaque(QImage& image, const QPoint& at, const std::uint32_t* pixels, const QSize& size) {
    for (int y = 0; y < size.height(); ++y) {
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * size.width();
        // The image's rows may be padded, so each is found through scanLine(), while the source
        // rows follow one another directly. Nothing is clipped here: the caller has to pass a part
        // that fits into the image.
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < size.width(); ++x)
            target[x] = source[x] | kOpaque;
    }
}
} // namespace

X11CompositedArea::X11CompositedArea(xcb_connection_t* connection, xcb_window_t root, int screenNumber)
    : m_connection(connection), m_root(root) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_composite_id);
    // The pixels are used as 32-bit words just as they arrive, so another byte order leaves the
    // whole reading unavailable.
    if (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST && extension && extension->present) {
        // NameWindowPixmap came with version 0.2.
        XcbReply<xcb_composite_query_version_reply_t> version(
            xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4),
                                              nullptr),
            &std::free);
        // So 0.2, 0.4 and 1.0 pass, and 0.1 does not.
        m_compositeAvailable = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    // Without the extension each window counts as a full rectangle.
    m_shapeAvailable = shape && shape->present;
    // A compositor owns the selection of the screen it serves: _NET_WM_CM_S0 for screen 0.
    m_compositorSelection = internAtom(connection, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    m_pidAtom = internAtom(connection, "_NET_WM_PID");
    m_rootPixmapAtom = internAtom(connection, "_XROOTPMAP_ID");
    m_opacityAtom = internAtom(connection, "_NET_WM_WINDOW_OPACITY");
}

bool X11CompositedArea::compositorRuns() {
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection,
                                      xcb_get_selection_owner(m_connection, m_compositorSelection), nullptr),
        &std::free);
    // Also remembered in the member, which read() refreshes in the same way. No answer counts as
    // no compositor.
    m_compositorRuns = owner && owner->owner != XCB_NONE;
    return m_compositorRuns;
}

bool X11CompositedArea::holdsOurPid(xcb_window_t window, int depth) {
    XcbReply<xcb_get_property_reply_t> pid(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // A window that names a process settles the question at once, whichever process it is. The
    // children are asked only when it names none.
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4)
        return *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) ==
               static_cast<std::uint32_t>(getpid());
    // Starting from kFrameDepth, the search covers the window (2), its children (1) and their
    // children (0), and stops there.
    if (depth == 0)
        return false;
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (holdsOurPid(children[i], depth - 1))
            return true;
    }
    return false;
}

bool X11CompositedArea::ours(xcb_window_t window) {
    // The search may take several round trips for one window, so its answer is kept, whether yes
    // or no. read() forgets windows that are gone, so an id the server gives out again is asked
    // afresh.
    const auto known = m_ours.find(window);
    if (known != m_ours.end())
        return known->second;
    const bool result = holdsOurPid(window, kFrameDepth);
    m_ours.emplace(window, result);
    return result;
}

void X11CompositedArea::paintRootPixmap(QImage& image, const QRect& area) {
    XcbReply<xcb_get_property_reply_t> property(
        xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, m_rootPixmapAtom, XCB_ATOM_PIXMAP, 0, 1),
            nullptr),
        &std::free);
    // Without a root pixmap the image keeps the black that read() filled it with.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 4)
        return;
    // The property holds the id of a pixmap made by whichever program set the background. It is
    // read at the area's root coordinates, as if its corner were the root's.
    const auto pixmap = *static_cast<const xcb_pixmap_t*>(xcb_get_property_value(property.get()));
    // A pixmap the setter has freed, or smaller than the area, answers an error: black stays.
    XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                          static_cast<std::int16_t>(area.x()),
                                          static_cast<std::int16_t>(area.y()),
                                          static_cast<std::uint16_t>(area.width()),
                                          static_cast<std::uint16_t>(area.height()), kAllPlanes),
                            nullptr),
        &std::free);
    // `reply` is used only after pixelsOf() has found pixels in it, so it cannot be null here.
    // Lower depths do not hold their colours in this layout.
    if (const std::uint32_t* pixels = pixelsOf(reply.get(), area.size()); pixels && reply->depth >= 24)
        copyOpaque(image, QPoint(0, 0), pixels, area.size());
}

// Errors of requests that have no reply, such as naming or freeing a pixmap, land in the event
// queue, and whoever takes them out must free them.
void X11CompositedArea::dropErrors() {
    // Windows that went away between the listing and the reading answer errors; this connection
    // asks for no events, so all that waits is those.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
}

std::optional<QImage> X11CompositedArea::read(const QRect& area) {
    if (!m_compositeAvailable || area.isEmpty())
        return std::nullopt;
    // Both questions go out before either answer is awaited, which saves a round trip.
    const auto ownerCookie = xcb_get_selection_owner(m_connection, m_compositorSelection);
    const auto treeCookie = xcb_query_tree(m_connection, m_root);
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, ownerCookie, nullptr), &std::free);
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(m_connection, treeCookie, nullptr),
                                          &std::free);
    m_compositorRuns = owner && owner->owner != XCB_NONE;
    if (!m_compositorRuns || !tree) {
        dropErrors();
        return std::nullopt;
    }

    // Bottom to top, as QueryTree lists them.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    attributeCookies.reserve(count);
    geometryCookies.reserve(count);
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(m_connection, children[i]));
        geometryCookies.push_back(xcb_get_geometry(m_connection, children[i]));
    }
    struct Shown {
        xcb_window_t id;
        QRect outer;
        std::uint16_t border;
        std::uint8_t depth;
    };
    std::vector<Shown> shown;
    std::unordered_set<xcb_window_t> present;
    for (int i = 0; i < count; ++i) {
        // Both replies are fetched before a window can be skipped, because xcb holds on to a reply
        // that nobody collects.
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_connection, attributeCookies[i], nullptr), &std::free);
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, geometryCookies[i], nullptr), &std::free);
        // Noted before the filter below, so a window that is only hidden for now keeps its entry
        // in m_ours.
        present.insert(children[i]);
        // A window that is not viewable, or that only takes input, has no pixels to show.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT)
            continue;
        const int border = geometry->border_width;
        // X gives the position of the border's outer corner but the size without the border: a
        // width of 100 with a border of 2 covers 104.
        const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border,
                          geometry->height + 2 * border);
        if (outer.intersects(area))
            shown.push_back(Shown{children[i], outer, geometry->border_width, geometry->depth});
    }
    std::erase_if(m_ours, [&](const auto& entry) { return !present.contains(entry.first); });
    // Comes after the filter by area, so only windows that would be painted cost a search for
    // their process.
    std::erase_if(shown, [&](const Shown& window) { return ours(window.id); });

    // Has the size of the area, so a root position becomes an image position by taking away the
    // area's corner.
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    paintRootPixmap(image, area);

    // Every window's pixmap is named and read in one batch, its shape asked along; the replies
    // come back together.
    std::vector<xcb_pixmap_t> pixmaps;
    std::vector<xcb_get_image_cookie_t> imageCookies;
    std::vector<xcb_shape_get_rectangles_cookie_t> shapeCookies;
    std::vector<xcb_get_property_cookie_t> opacityCookies;
    for (const Shown& window : shown) {
        opacityCookies.push_back(
            xcb_get_property(m_connection, 0, window.id, m_opacityAtom, XCB_ATOM_CARDINAL, 0, 1));
        if (m_shapeAvailable)
            shapeCookies.push_back(xcb_shape_get_rectangles(m_connection, window.id, XCB_SHAPE_SK_BOUNDING));
        const QRect part = window.outer.intersected(area);
        // The id is made on this side, so the pixmap can be named and read in the same batch
        // without waiting for the server.
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_composite_name_window_pixmap(m_connection, window.id, pixmap);
        pixmaps.push_back(pixmap);
        // The named pixmap includes the border, so its origin is the outer corner. For a window at
        // x 100 and an area that begins at 150, reading starts at 50. Staying within the window
        // matters, since the server answers a rectangle outside the pixmap with an error.
        imageCookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap,
                                             static_cast<std::int16_t>(part.x() - window.outer.x()),
                                             static_cast<std::int16_t>(part.y() - window.outer.y()),
                                             static_cast<std::uint16_t>(part.width()),
                                             static_cast<std::uint16_t>(part.height()), kAllPlanes));
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& window = shown[i];
        const QRect part = window.outer.intersected(area);
        XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection, imageCookies[i], nullptr),
                                              &std::free);
        if (!reply) {
            // A window the compositor leaves unredirected (a full-screen game, say) has no pixmap
            // of its own; what it shows on screen is read instead.
            const QPoint inside =
                part.topLeft() - window.outer.topLeft() - QPoint(window.border, window.border);
            // Coordinates in the window itself start inside the border, so an offset of 50 in the
            // pixmap is 48 here when the border is 2. The request goes out only now and costs a
            // round trip of its own.
            reply.reset(xcb_get_image_reply(
                m_connection,
                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id,
                              static_cast<std::int16_t>(inside.x()), static_cast<std::int16_t>(inside.y()),
                              static_cast<std::uint16_t>(part.width()),
                              static_cast<std::uint16_t>(part.height()), kAllPlanes),
                nullptr));
        }
        // What the window's shape cuts away shows what lies below, as on screen. Its rectangles
        // lie from the window's inner corner; an unshaped window answers its whole extent.
        QRegion shape(window.outer);
        if (m_shapeAvailable) {
            XcbReply<xcb_shape_get_rectangles_reply_t> rectangles(
                xcb_shape_get_rectangles_reply(m_connection, shapeCookies[i], nullptr), &std::free);
            if (rectangles) {
                // The rectangles are added up from nothing. Without a reply the full outer
                // rectangle set above stays.
                shape = QRegion();
                const xcb_rectangle_t* rect = xcb_shape_get_rectangles_rectangles(rectangles.get());
                // An unshaped window with a border of 2 answers a rectangle at -2, which the added
                // border brings back to the outer corner.
                for (int r = 0; r < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++r)
                    shape +=
                        QRect(window.outer.x() + window.border + rect[r].x,
                              window.outer.y() + window.border + rect[r].y, rect[r].width, rect[r].height);
            }
        }
        // How opaque the window asks the compositor to draw it (0 to 0xffffffff), when it says.
        double opacity = 1;
        XcbReply<xcb_get_property_reply_t> opacityReply(
            xcb_get_property_reply(m_connection, opacityCookies[i], nullptr), &std::free);
        // A window without the property is drawn fully opaque. A value of 0x7fffffff gives about a
        // half.
        if (opacityReply && opacityReply->format == 32 &&
            xcb_get_property_value_length(opacityReply.get()) >= 4)
            opacity =
                *static_cast<const std::uint32_t*>(xcb_get_property_value(opacityReply.get())) / 4294967295.0;
        // A window that could not be read either way is left out, and what lies below it stays
        // visible. Its pixmap is still freed after the loop.
        const std::uint32_t* pixels = pixelsOf(reply.get(), part.size());
        if (!pixels)
            continue;
        const QPoint at = part.topLeft() - area.topLeft();
        // Only the part inside the area counts: a corner cut away outside it does not rule out the
        // plain copy.
        const bool whole = shape.intersected(part) == QRegion(part);
        // The plain copy replaces what lies below, so it is right only where nothing shows
        // through: no alpha, no cut and full opacity. All else at depth 24 or 32 is blended by the
        // painter, and other depths are not drawn.
        if (window.depth == 24 && whole && opacity >= 1) {
            copyOpaque(image, at, pixels, part.size());
        } else if (window.depth == 24 || window.depth == 32) {
            // ARGB visuals hold premultiplied alpha, as the compositor blends them.
            const QImage pixelsImage(
                reinterpret_cast<const uchar*>(pixels), part.width(), part.height(), part.width() * 4,
                window.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            // The image wraps the reply's memory without copying it, so the drawing has to finish
            // while `reply` is alive, within this pass of the loop.
            QPainter painter(&image);
            // The shape is in root coordinates and the painter works in those of the image, so the
            // area's corner is taken away.
            if (!whole)
                painter.setClipRegion(shape.translated(-area.topLeft()));
            painter.setOpacity(opacity);
            painter.drawImage(at, pixelsImage);
        }
    }
    // Every id is freed, even one whose naming failed; the error this brings is one of those
    // dropErrors() takes out, in this call or the next.
    for (const xcb_pixmap_t pixmap : pixmaps)
        xcb_free_pixmap(m_connection, pixmap);
    xcb_flush(m_connection);
    dropErrors();
    return image;
}

} // namespace orbel::platform::linuxbackend
