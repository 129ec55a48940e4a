/*
 * Acts as a separate X client that provokes a program's overlay with faked input and times what
 * then appears on the screen. The waits share one pattern: empty the event queue, read the watched
 * pixels, compare them with a remembered state, then sleep until an event or a millisecond passes.
 * The remembered state is m_backdropPixels, so showBackdrop or watchArea has to run before
 * waitForOverlay, waitForBackdrop or dismiss. The clipboard part works from events instead, and
 * needs watchClipboard to have succeeded before waitForClipboardPng. Both parts read the same
 * connection's queue, so an event taken by one is gone for the other.
 */
#include "ScreenWatcher.h"

#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel::bench {

namespace {
template <typename T> using Reply = XcbReply<T>;

// Pixels unchanged this long are what the overlay shows, not a step on the way.
constexpr auto kSettled = std::chrono::milliseconds(300);
// How long an overlay may take to close before its way out is typed again.
constexpr auto kRetypeAfter = std::chrono::milliseconds(1500);
// How often the pixels are read while an overlay comes up.
constexpr int kSampleEveryMs = 1;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
} // namespace

ScreenWatcher::ScreenWatcher() {
    if (!connected())
        return;
    // With this mask on the root the server reports the mapping of its direct children, which is
    // how waitForOverlay learns of a new window.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_screen->root, XCB_CW_EVENT_MASK, &mask);
    // Away from the edges, the middle bottom (a HUD) and the pointer's row and column.
    const int w = m_screen->width_in_pixels;
    const int h = m_screen->height_in_pixels;
    // On a 1920 by 1080 screen these are (480,360), (1440,360), (960,540), (480,720) and
    // (1440,720).
    m_points = {
        {w / 4, h / 3}, {3 * w / 4, h / 3}, {w / 2, h / 2}, {w / 4, 2 * h / 3}, {3 * w / 4, 2 * h / 3}};
    sync();
}

void ScreenWatcher::showBackdrop(const QImage& tile) {
    // Four bytes a pixel leave no padding between rows, so the image's bytes can go to the server
    // as they lie. The whole tile travels in one request and must stay within the server's request
    // limit.
    const QImage pixels = tile.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, m_screen->root_depth, pixmap, m_screen->root,
                      static_cast<std::uint16_t>(pixels.width()),
                      static_cast<std::uint16_t>(pixels.height()));
    const xcb_gcontext_t gc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, gc, pixmap, 0, nullptr);
    xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                  static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(pixels.height()), 0,
                  0, 0, m_screen->root_depth, static_cast<std::uint32_t>(pixels.sizeInBytes()),
                  pixels.constBits());
    xcb_free_gc(m_connection, gc);

    m_backdrop = xcb_generate_id(m_connection);
    // The values follow the order of the mask bits: background pixmap first, then
    // override-redirect, which keeps a window manager from framing or moving the window.
    const std::uint32_t values[] = {pixmap, 1};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_backdrop, m_screen->root, 0, 0,
                      m_screen->width_in_pixels, m_screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    // The window keeps the pixmap alive as its background, so only our name for it goes away here.
    xcb_free_pixmap(m_connection, pixmap);
    xcb_map_window(m_connection, m_backdrop);
    sync();
    // Its own map is not a capture overlay.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
        std::free(event);
    // The server tiles the background itself when it maps the window, so this later request reads
    // the tile wherever no other window covers it.
    m_backdropPixels = samplePixels();
}

void ScreenWatcher::pointerTo(int x, int y) {
    xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_screen->root,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    sync();
}

// Presses or releases button 1. A press holds until the caller sends the matching release, so a
// drag is a press, some pointerTo calls and a release.
void ScreenWatcher::button(bool press) {
    xcb_test_fake_input(m_connection, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_flush(m_connection);
}

void ScreenWatcher::watchArea(const QRect& area) {
    m_area = area;
    m_backdropPixels = samplePixels();
}

// Reads either the watched area or the scattered points, as 24-bit colours in a fixed order, so
// two readings can be compared as whole vectors. Readings taken before and after watchArea differ
// in length and never match.
std::vector<std::uint32_t> ScreenWatcher::samplePixels() {
    if (m_area) {
        Reply<xcb_get_image_reply_t> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root,
                                              static_cast<std::int16_t>(m_area->x()),
                                              static_cast<std::int16_t>(m_area->y()),
                                              static_cast<std::uint16_t>(m_area->width()),
                                              static_cast<std::uint16_t>(m_area->height()), ~0u),
                                nullptr),
            &std::free);
        std::vector<std::uint32_t> pixels(std::size_t(m_area->width()) * std::size_t(m_area->height()));
        // A failed or short reply leaves the zeros in place, so it looks like black pixels and not
        // like an error.
        if (reply && xcb_get_image_data_length(reply.get()) >= int(pixels.size() * 4))
            std::memcpy(pixels.data(), xcb_get_image_data(reply.get()), pixels.size() * 4);
        // The top byte carries no colour at depth 24; clearing it keeps equal colours equal.
        for (std::uint32_t& pixel : pixels)
            pixel &= 0xFFFFFF;
        return pixels;
    }
    // All requests go out before the first reply is read, so the points cost about one round trip
    // together and are read close to the same moment.
    std::vector<xcb_get_image_cookie_t> cookies;
    for (const auto& [x, y] : m_points)
        cookies.push_back(xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_screen->root,
                                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1,
                                        ~0u));
    std::vector<std::uint32_t> pixels;
    for (const xcb_get_image_cookie_t cookie : cookies) {
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        std::uint32_t pixel = 0;
        if (reply && xcb_get_image_data_length(reply.get()) >= 4)
            std::memcpy(&pixel, xcb_get_image_data(reply.get()), 4);
        pixels.push_back(pixel & 0xFFFFFF);
    }
    return pixels;
}

bool ScreenWatcher::isScreenSized(xcb_window_t window) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
    // A window already destroyed has no geometry and counts as not screen-sized.
    return geometry && geometry->width >= m_screen->width_in_pixels &&
           geometry->height >= m_screen->height_in_pixels;
}

// Passes two stages: the first screen-sized window other than the backdrop is mapped, then the
// pixels differ from the backdrop and hold still for kSettled. If the window maps at 40 ms and the
// last change is seen at 65 ms, the call returns at about 365 ms with 40 and 65. The deadline
// covers the settling too, so a last change in the final 300 ms ends in nullopt.
std::optional<ScreenWatcher::Appearance> ScreenWatcher::waitForOverlay(Clock::time_point request,
                                                                       std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = request + timeout;
    std::optional<double> mapped;
    // Starting from the backdrop means that a window mapped but not yet painted does not pass for
    // a finished overlay.
    std::vector<std::uint32_t> shown = m_backdropPixels;
    Clock::time_point changedAt = request;
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The mask drops the bit that marks events sent by another client, leaving the plain
            // event type.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && !mapped) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                // Taken before isScreenSized asks the server, so that round trip does not add to
                // the figure.
                const Clock::time_point seen = Clock::now();
                if (map->window != m_backdrop && isScreenSized(map->window))
                    mapped = msBetween(request, seen);
            }
            std::free(event);
        }
        if (mapped) {
            std::vector<std::uint32_t> pixels = samplePixels();
            const Clock::time_point now = Clock::now();
            if (pixels != shown) {
                shown = std::move(pixels);
                changedAt = now;
            }
            if (shown != m_backdropPixels && now - changedAt >= kSettled)
                return Appearance{*mapped, msBetween(request, changedAt)};
        }
        // Reading replies can move events into xcb's own queue, where poll does not see them. The
        // short timeout bounds how long such an event waits.
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&fd, 1, kSampleEveryMs);
    }
    return std::nullopt;
}

std::optional<double> ScreenWatcher::waitForChange(Clock::time_point request,
                                                   const std::vector<std::uint32_t>& before,
                                                   std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = request + timeout;
    std::vector<std::uint32_t> shown = before;
    Clock::time_point changedAt = request;
    while (Clock::now() < deadline) {
        // Events are dropped to keep the queue from growing. A clipboard change arriving during
        // this wait is dropped as well, and waitForClipboardPng will not see it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        std::vector<std::uint32_t> pixels = samplePixels();
        const Clock::time_point now = Clock::now();
        if (pixels != shown) {
            shown = std::move(pixels);
            changedAt = now;
        }
        // Pixels that change and then return to `before` do not count; the wait goes on for a
        // lasting difference.
        if (shown != before && now - changedAt >= kSettled)
            return msBetween(request, changedAt);
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&fd, 1, kSampleEveryMs);
    }
    return std::nullopt;
}

bool ScreenWatcher::waitForBackdrop(std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
        // One matching reading is enough; there is no settling time here.
        if (samplePixels() == m_backdropPixels)
            return true;
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        poll(&fd, 1, kSampleEveryMs);
    }
    return false;
}

bool ScreenWatcher::dismiss(std::uint8_t keycode, std::chrono::milliseconds timeout) {
    // Typed again while the overlay stays: a busy program may take its keyboard late.
    const Clock::time_point deadline = Clock::now() + timeout;
    // The deadline is tested only between tries, so the call can overrun it by most of
    // kRetypeAfter: with 2000 ms, a second try starts at 1500 and may last until 3000.
    while (Clock::now() < deadline) {
        key(keycode, true);
        key(keycode, false);
        if (waitForBackdrop(kRetypeAfter))
            return true;
    }
    return false;
}

bool ScreenWatcher::watchClipboard() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return false;
    // XFixes expects a client to agree on a version before its other requests.
    Reply<xcb_xfixes_query_version_reply_t> version(
        xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr),
        &std::free);
    if (!version)
        return false;
    // The server assigns extension event numbers at run time, so the selection event is recognised
    // by its offset from this base.
    m_xfixesEvent = extension->first_event;
    m_requestor = xcb_generate_id(m_connection);
    // readProperty needs these property events to follow data that arrives in pieces. The window
    // is never mapped; it only receives events and properties.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_requestor, m_screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_xfixes_select_selection_input(m_connection, m_requestor, atom("CLIPBOARD"),
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    sync();
    return true;
}

std::optional<QByteArray> ScreenWatcher::readProperty(xcb_atom_t property, Clock::time_point deadline) {
    // Reads the whole property, whose length is asked for in four-byte units, and deletes it. The
    // deletion matters for data in pieces, since it tells the owner to write the next one.
    const auto read = [&] {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 1, m_requestor, property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, ~0u / 4),
                                   nullptr),
            &std::free);
    };
    auto first = read();
    if (!first)
        return std::nullopt;
    const auto bytesOf = [](const xcb_get_property_reply_t* reply) {
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply) * (reply->format / 8));
    };
    if (first->type != atom("INCR"))
        return bytesOf(first.get());
    // Large data comes in pieces, each announced by a new value of the property.
    QByteArray data;
    while (xcb_generic_event_t* event = nextEvent(deadline)) {
        // Our own deletions raise property events too, so only those announcing a new value count.
        const bool piece =
            (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == property &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->state == XCB_PROPERTY_NEW_VALUE;
        std::free(event);
        if (!piece)
            continue;
        auto next = read();
        if (!next)
            return std::nullopt;
        // An empty piece marks the end of the data.
        if (xcb_get_property_value_length(next.get()) == 0)
            return data;
        data += bytesOf(next.get());
    }
    return std::nullopt;
}

std::optional<std::pair<QByteArray, double>>
ScreenWatcher::waitForClipboardPng(Clock::time_point request, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline = request + timeout;
    bool owned = false;
    // An owner of none means the clipboard was cleared, so the wait continues until some window
    // takes it.
    while (!owned) {
        xcb_generic_event_t* event = nextEvent(deadline);
        if (!event)
            return std::nullopt;
        if (event->response_type == m_xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY)
            owned = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(event)->owner != XCB_WINDOW_NONE;
        std::free(event);
    }
    const xcb_atom_t property = atom("ORBEL_BENCH_PNG");
    // The owner writes the PNG into our window's property and then sends a selection event, which
    // the loop below waits for.
    xcb_convert_selection(m_connection, m_requestor, atom("CLIPBOARD"), atom("image/png"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(m_connection);
    for (;;) {
        xcb_generic_event_t* event = nextEvent(deadline);
        if (!event)
            return std::nullopt;
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
            std::free(event);
            continue;
        }
        // No property in the answer means that the owner cannot supply a PNG.
        const bool refused =
            reinterpret_cast<xcb_selection_notify_event_t*>(event)->property == XCB_ATOM_NONE;
        std::free(event);
        if (refused)
            return std::nullopt;
        const auto png = readProperty(property, deadline);
        if (!png)
            return std::nullopt;
        return std::make_pair(*png, msBetween(request, Clock::now()));
    }
}

} // namespace orbel::bench
