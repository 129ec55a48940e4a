/*
 * Reads a rectangle of the root window into a QImage, through a shared memory segment while that
 * works and by plain GetImage otherwise, and fetches the cursor's picture separately. `grab`
 * copies the pixels out, while `grabInPlace` returns a picture that lies in the segment itself and
 * marks the mapping as lent, so that the next grab takes a fresh segment instead of drawing over
 * it. The segment is kept between grabs and replaced when it is too small. Once `grab` has seen
 * shared memory fail, `m_sharedMemoryRefused` keeps later grabs on GetImage.
 */
#include "X11ScreenGrabber.h"

#include "XcbReply.h"

#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace orbel::platform::linuxbackend {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kAllPlanes = ~0u;

// ZPixmap rows of 32-bit pixels in the client's byte order are already RGB32 but for the
// unused top byte, which Qt reads as alpha.
QImage toImage(const std::uint8_t* data, const QSize& size, ImageRecycler& images) {
    // The source rows follow each other without padding, as 32-bit pixels always fill X's row
    // alignment; the target's rows are found through `scanLine`.
    QImage image = images.take(size);
    const std::size_t rowPixels = static_cast<std::size_t>(size.width());
    for (int y = 0; y < size.height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(data) + y * rowPixels;
        auto* target = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (std::size_t x = 0; x < rowPixels; ++x)
            target[x] = source[x] | kOpaque;
    }
    return image;
}
} // namespace

X11ScreenGrabber::X11ScreenGrabber(xcb_connection_t* connection, xcb_window_t root, bool useSharedMemory)
    : m_connection(connection), m_root(root), m_wantSharedMemory(useSharedMemory),
      m_images(ImageRecycler::create()) {}

X11ScreenGrabber::~X11ScreenGrabber() {
    detachSegment();
}

// `toImage` and `grabInPlace` copy or reuse pixels without converting them, so only a layout that
// matches RGB32 passes. Bits per pixel alone would not do: a depth of 30 also takes 32 bits, but
// with ten-bit channels.
bool X11ScreenGrabber::pixelLayoutSupported() const {
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == screen->root_depth)
            return it.data->bits_per_pixel == 32 && (screen->root_depth == 24 || screen->root_depth == 32);
    }
    return false;
}

std::optional<QImage> X11ScreenGrabber::grab(const QRect& area) {
    if (area.isEmpty() || !pixelLayoutSupported())
        return std::nullopt;
    if (m_wantSharedMemory && !m_sharedMemoryRefused) {
        if (auto image = grabShared(area))
            return image;
        // Remote displays and some servers refuse shared memory; they still answer GetImage.
        m_sharedMemoryRefused = true;
        detachSegment();
    }
    return grabPlain(area);
}

// Saves the copy that `grab` makes. The picture shares ownership of the mapping, so its pixels
// stay valid after the segment is replaced or the grabber is gone.
std::optional<QImage> X11ScreenGrabber::grabInPlace(const QRect& area) {
    if (area.isEmpty() || !pixelLayoutSupported())
        return std::nullopt;
    if (!m_wantSharedMemory || m_sharedMemoryRefused)
        return grabPlain(area);
    // A picture still lives in the segment: the server lets go of it, the picture keeps our mapping.
    if (m_mapping && m_mapping->lent)
        detachSegment();
    // On failure `grab` tries shared memory once more, and it is `grab` that records the refusal
    // and falls back.
    if (!attachSegment(static_cast<std::size_t>(area.width()) * area.height() * 4) || !fillSegment(area))
        return grab(area);
    const std::size_t count = static_cast<std::size_t>(area.width()) * area.height();
    auto* pixels = static_cast<std::uint32_t*>(m_shmAddress);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] |= kOpaque;
    m_mapping->lent = true;
    // QImage's cleanup function gets a single untyped pointer, so the shared ownership is kept in
    // a heap object that the function deletes when the last copy of the picture goes.
    auto* holder = new std::shared_ptr<Mapping>(m_mapping);
    return QImage(
        static_cast<uchar*>(m_shmAddress), area.width(), area.height(), area.width() * 4,
        QImage::Format_RGB32,
        [](void* info) {
            // Cleared before the delete, which may destroy the mapping if the grabber has already
            // let go of it.
            auto* mapping = static_cast<std::shared_ptr<Mapping>*>(info);
            (*mapping)->lent = false;
            delete mapping;
        },
        holder);
}

void X11ScreenGrabber::reserve(const QRect& area) {
    if (area.isEmpty())
        return;
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * area.height() * 4;
    if (m_wantSharedMemory && !m_sharedMemoryRefused && attachSegment(bytes)) {
        // Attaching only sets addresses aside; writing makes the kernel supply the pages now and
        // not during the first grab.
        std::memset(m_shmAddress, 0, bytes);
        return;
    }
    // The picture's memory, paged in and given back to the recycler as the picture goes.
    m_images->take(area.size()).fill(0);
}

// Runs when the last owner lets go, be it the grabber or a picture still in use.
X11ScreenGrabber::Mapping::~Mapping() {
    if (address)
        shmdt(address);
}

// Makes sure of a segment of at least `bytes`. One made for 1920x1080 (8,294,400 bytes) also
// serves 800x600 (1,920,000 bytes), while the other way round a new one is made. When it returns
// false no segment is left.
bool X11ScreenGrabber::attachSegment(std::size_t bytes) {
    if (m_segment && m_shmSize >= bytes)
        return true;
    detachSegment();
    // xcb shuts the connection down when a request is sent for an extension the server lacks, so
    // this is asked first.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    m_shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_shmId < 0)
        return false;
    m_shmAddress = shmat(m_shmId, nullptr, 0);
    // `shmat` reports failure as -1, not null. The segment is removed by hand here because a
    // System V segment otherwise outlives the process.
    if (m_shmAddress == reinterpret_cast<void*>(-1)) {
        m_shmAddress = nullptr;
        shmctl(m_shmId, IPC_RMID, nullptr);
        m_shmId = -1;
        return false;
    }
    m_mapping = std::make_shared<Mapping>();
    m_mapping->address = m_shmAddress;
    const std::uint32_t segment = xcb_generate_id(m_connection);
    // Waits until the server has attached or refused, so that the id is marked for removal only
    // afterwards.
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, segment, m_shmId, 0)),
        &std::free);
    // Once the server holds it, the segment goes away by itself when both sides let go.
    shmctl(m_shmId, IPC_RMID, nullptr);
    // The id is already marked for removal, so dropping our mapping is enough to free the memory.
    if (error) {
        m_mapping.reset();
        m_shmAddress = nullptr;
        m_shmId = -1;
        return false;
    }
    // Set only after the server has attached; a non-zero `m_segment` is what tells `detachSegment`
    // that there is something to detach.
    m_segment = segment;
    m_shmSize = bytes;
    return true;
}

void X11ScreenGrabber::detachSegment() {
    if (m_segment) {
        xcb_shm_detach(m_connection, m_segment);
        xcb_flush(m_connection);
        m_segment = 0;
    }
    // Unmapped now, or once the picture that still lives in it goes.
    m_mapping.reset();
    m_shmAddress = nullptr;
    m_shmId = -1;
    m_shmSize = 0;
}

std::optional<QImage> X11ScreenGrabber::grabShared(const QRect& area) {
    // A picture in place still holds the segment: a fresh one serves this grab.
    if (m_mapping && m_mapping->lent)
        detachSegment();
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * area.height() * 4;
    if (!attachSegment(bytes) || !fillSegment(area))
        return std::nullopt;
    return toImage(static_cast<const std::uint8_t*>(m_shmAddress), area.size(), *m_images);
}

// The server writes the rows from the start of the segment, and has finished once its reply is
// here, so the memory may be read only after this returns true. Positions and sizes travel as
// 16-bit numbers, and the area must lie within the root window, or the server answers with an
// error.
bool X11ScreenGrabber::fillSegment(const QRect& area) {
    xcb_generic_error_t* rawError = nullptr;
    XcbReply<xcb_shm_get_image_reply_t> reply(
        xcb_shm_get_image_reply(m_connection,
                                xcb_shm_get_image(m_connection, m_root, static_cast<std::int16_t>(area.x()),
                                                  static_cast<std::int16_t>(area.y()),
                                                  static_cast<std::uint16_t>(area.width()),
                                                  static_cast<std::uint16_t>(area.height()), kAllPlanes,
                                                  XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
                                &rawError),
        &std::free);
    XcbReply<xcb_generic_error_t> error(rawError, &std::free);
    return reply && !error;
}

std::optional<QImage> X11ScreenGrabber::grabPlain(const QRect& area) {
    xcb_generic_error_t* rawError = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(m_connection,
                            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                          static_cast<std::int16_t>(area.x()),
                                          static_cast<std::int16_t>(area.y()),
                                          static_cast<std::uint16_t>(area.width()),
                                          static_cast<std::uint16_t>(area.height()), kAllPlanes),
                            &rawError),
        &std::free);
    XcbReply<xcb_generic_error_t> error(rawError, &std::free);
    if (!reply || error)
        return std::nullopt;
    // `toImage` reads exactly this many bytes, so a shorter reply is turned down before it could
    // read past the end.
    const auto expected = static_cast<std::size_t>(area.width()) * area.height() * 4;
    if (static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < expected)
        return std::nullopt;
    return toImage(xcb_get_image_data(reply.get()), area.size(), *m_images);
}

// `position` is where the hotspot lies, not the picture's corner: with the pointer at (100, 50)
// and a hotspot of (4, 3), the picture starts at (96, 47).
std::optional<X11ScreenGrabber::Cursor> X11ScreenGrabber::cursor() {
    // Empty means not asked yet. The answer is kept, a no as well, so the version is negotiated
    // once per grabber.
    if (!m_cursorAvailable) {
        // The version must be agreed before the server answers any other XFixes request.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        XcbReply<xcb_xfixes_query_version_reply_t> version(
            extension && extension->present
                ? xcb_xfixes_query_version_reply(m_connection, xcb_xfixes_query_version(m_connection, 4, 0),
                                                 nullptr)
                : nullptr,
            &std::free);
        m_cursorAvailable = version && version->major_version >= 1;
    }
    if (!*m_cursorAvailable)
        return std::nullopt;
    XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr),
        &std::free);
    if (!reply || reply->width == 0 || reply->height == 0)
        return std::nullopt;
    Cursor cursor;
    // XFixes delivers 32-bit ARGB with the colours already multiplied by alpha, which is this
    // format, so the rows need no conversion. They are copied because the pixels belong to the
    // reply, which is freed on return.
    cursor.image = QImage(reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
    for (int y = 0; y < reply->height; ++y)
        std::memcpy(cursor.image.scanLine(y), pixels + y * reply->width, reply->width * 4u);
    cursor.hotspot = QPoint(reply->xhot, reply->yhot);
    cursor.position = QPoint(reply->x, reply->y);
    return cursor;
}

} // namespace orbel::platform::linuxbackend
