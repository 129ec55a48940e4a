#pragma once

#include "XcbClient.h"

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace orbel::bench {

// Another client of the X server, watching from outside how fast a program shows its capture
// overlay: it lays a backdrop of known pixels over the screen, types and moves the pointer
// through XTest, sees windows mapped on the root and reads pixels of the screen back. Used from
// one thread; the program watched may run on another.
class ScreenWatcher : public XcbClient {
public:
    ScreenWatcher();

    // A full-screen window below everything later, tiled with `tile`, mapped and painted.
    void showBackdrop(const QImage& tile);
    void pointerTo(int x, int y);
    void button(bool press);

    struct Appearance {
        // The first screen-sized window mapped, and the moment the sampled pixels took the
        // values they then kept, in milliseconds from the request.
        double mappedMs = 0;
        double paintedMs = 0;
    };
    // Waits for a screen-sized window to be mapped and its pixels to settle over the backdrop;
    // nullopt when that does not happen within `timeout`.
    std::optional<Appearance> waitForOverlay(Clock::time_point request, std::chrono::milliseconds timeout);
    // Waits until the backdrop shows again at every sampled point.
    bool waitForBackdrop(std::chrono::milliseconds timeout);
    // Types `keycode` (the overlay's way out) until the backdrop shows again.
    bool dismiss(std::uint8_t keycode, std::chrono::milliseconds timeout);

    // From now on reads this area of the screen, in one request, in place of the scattered
    // points; what it shows now counts as the backdrop.
    void watchArea(const QRect& area);
    // The watched pixels as they are now.
    std::vector<std::uint32_t> pixels() { return samplePixels(); }
    // Waits for the watched pixels to differ from `before` and then to stay as they are: the
    // milliseconds from `request` to the moment they took their final values; nullopt when that
    // does not happen within `timeout`.
    std::optional<double> waitForChange(Clock::time_point request, const std::vector<std::uint32_t>& before,
                                        std::chrono::milliseconds timeout);

    // Starts watching who owns the clipboard (XFixes).
    bool watchClipboard();
    // Waits for a new clipboard owner, then reads its PNG: the bytes and the milliseconds from
    // `request` until they were all read; nullopt on a timeout or without a PNG.
    std::optional<std::pair<QByteArray, double>> waitForClipboardPng(Clock::time_point request,
                                                                     std::chrono::milliseconds timeout);

private:
    std::vector<std::uint32_t> samplePixels();
    bool isScreenSized(xcb_window_t window);
    std::optional<QByteArray> readProperty(xcb_atom_t property, Clock::time_point deadline);

    xcb_window_t m_backdrop = XCB_WINDOW_NONE;
    xcb_window_t m_requestor = XCB_WINDOW_NONE;
    std::uint8_t m_xfixesEvent = 0;
    std::vector<std::pair<int, int>> m_points;
    std::optional<QRect> m_area;
    std::vector<std::uint32_t> m_backdropPixels;
};

} // namespace orbel::bench
