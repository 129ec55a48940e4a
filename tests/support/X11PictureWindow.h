#pragma once

#include <xcb/xcb.h>

#include <QImage>
#include <QMargins>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace orbel::test {

// Another X client's window showing a picture, which the server paints from a background
// pixmap: on a connection of its own, so it is never one of our windows. A managed window asks
// the window manager for its place; an unmanaged one (override-redirect) sits exactly there.
class X11PictureWindow {
public:
    enum class Managed { yes, no };

    X11PictureWindow(const QImage& picture, QPoint at, Managed managed, const QString& title = {})
        : m_connection(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        const auto width = static_cast<std::uint16_t>(pixels.width());
        const auto height = static_cast<std::uint16_t>(pixels.height());
        const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, screen->root_depth, pixmap, screen->root, width, height);
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
        // A few rows per request keeps each under the core protocol's request size.
        const int rowsPerRequest = std::max(1, 60000 / std::max(1, int(pixels.bytesPerLine())));
        for (int top = 0; top < pixels.height(); top += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, pixels.height() - top);
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, std::uint16_t(rows), 0,
                          std::int16_t(top), 0, screen->root_depth,
                          std::uint32_t(rows * pixels.bytesPerLine()), pixels.constScanLine(top));
        }
        xcb_free_gc(m_connection, gc);

        m_window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {pixmap, managed == Managed::no ? 1u : 0u};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, std::int16_t(at.x()),
                          std::int16_t(at.y()), width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_free_pixmap(m_connection, pixmap);
        if (!title.isEmpty()) {
            const QByteArray latin1 = title.toLatin1();
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME,
                                XCB_ATOM_STRING, 8, std::uint32_t(latin1.size()), latin1.constData());
        }
        if (managed == Managed::yes) {
            // WM_NORMAL_HINTS with USPosition and USSize: the manager keeps the place asked for.
            std::uint32_t hints[18] = {};
            hints[0] = 1 | 2;
            hints[1] = std::uint32_t(at.x());
            hints[2] = std::uint32_t(at.y());
            hints[3] = width;
            hints[4] = height;
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        xcb_map_window(m_connection, m_window);
        // Mapped on the server once the constructor returns.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~X11PictureWindow() { xcb_disconnect(m_connection); }
    X11PictureWindow(const X11PictureWindow&) = delete;
    X11PictureWindow& operator=(const X11PictureWindow&) = delete;

    xcb_window_t id() const { return m_window; }

    // The picture's place on the root window, as the server has it now.
    QRect clientArea() const {
        auto* geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, m_window), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        auto* origin = xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, m_window, root, 0, 0), nullptr);
        QRect area;
        if (geometry && origin)
            area = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return area;
    }

    // The window manager's frame around it (_NET_FRAME_EXTENTS), once the manager has set it.
    std::optional<QMargins> frameExtents() const {
        auto* atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 1, 18, "_NET_FRAME_EXTENTS"), nullptr);
        if (!atom)
            return std::nullopt;
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_window, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        std::free(atom);
        std::optional<QMargins> extents;
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            extents = QMargins(int(value[0]), int(value[2]), int(value[1]), int(value[3]));
        }
        std::free(reply);
        return extents;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

} // namespace orbel::test
