/*
 * Opens its own X connection, builds a window with a child block inside it, and moves that block
 * from a Qt timer. The constructor does all the setup, after which each tick sends one new
 * position and flushes it. The timer and the connection share the object's lifetime, so the ticks
 * need a running event loop and a live object.
 */
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <QTimer>

namespace orbel::test {

// Another X client's window whose content keeps changing: a grey window, placed exactly where
// asked (no window manager frame), with a green block the server paints that slides across it
// every 20 ms while the event loop runs.
class MovingX11Window {
public:
    explicit MovingX11Window(const QRect& area) : m_connection(xcb_connect(nullptr, nullptr)), m_area(area) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        // Values follow the order of the mask bits: background pixel first, then
        // override-redirect.
        const std::uint32_t grey[] = {0x808080, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root,
                          static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                          static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, grey);
        m_block = xcb_generate_id(m_connection);
        const std::uint32_t green[] = {0x20C040};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_block, m_window, 0, 0, kBlock, kBlock, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, green);
        // The block is mapped before its parent, so both appear together once the parent is
        // mapped.
        xcb_map_window(m_connection, m_block);
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
        QObject::connect(&m_mover, &QTimer::timeout, [this] { move(); });
        m_mover.start(20);
    }
    ~MovingX11Window() {
        // Stopped first because a tick uses the connection.
        m_mover.stop();
        xcb_disconnect(m_connection);
    }

    static constexpr std::uint16_t kBlock = 60;

private:
    void move() {
        // Both sides of the area must exceed kBlock, as the remainders divide by the difference.
        // In a 200 by 100 area, step 21 gives x = 147 % 140 = 7 and y = 63 % 40 = 23.
        const std::uint32_t position[] = {
            static_cast<std::uint32_t>((m_step * 7) % (m_area.width() - kBlock)),
            static_cast<std::uint32_t>((m_step * 3) % (m_area.height() - kBlock))};
        xcb_configure_window(m_connection, m_block, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        xcb_flush(m_connection);
        ++m_step;
    }

    xcb_connection_t* m_connection;
    QRect m_area;
    xcb_window_t m_window = 0;
    xcb_window_t m_block = 0;
    int m_step = 0;
    QTimer m_mover;
};

} // namespace orbel::test
