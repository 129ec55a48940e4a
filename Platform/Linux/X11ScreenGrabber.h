#pragma once

#include "ImageRecycler.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

// Pictures of the root window, in the server's pixels. Uses a shared-memory segment (MIT-SHM)
// when the server offers one, else the plain GetImage request, which copies the picture
// through the socket. The pictures' memory is used again once they are dropped.
class X11ScreenGrabber {
public:
    X11ScreenGrabber(xcb_connection_t* connection, xcb_window_t root, bool useSharedMemory);
    ~X11ScreenGrabber();
    X11ScreenGrabber(const X11ScreenGrabber&) = delete;
    X11ScreenGrabber& operator=(const X11ScreenGrabber&) = delete;

    // An area of the root window as an opaque RGB32 picture; nullopt when the server refuses
    // it or its pixels are in a layout we do not read.
    std::optional<QImage> grab(const QRect& area);
    // The same picture, kept in the shared segment itself when there is one, so a still costs
    // one screen-sized buffer, not two. While the picture lives the segment is its; a grab
    // meanwhile makes another.
    std::optional<QImage> grabInPlace(const QRect& area);
    // Makes the memory of grabs in place of `area`'s size (the shared segment, else a picture's)
    // and touches its pages, so the first grab neither waits for it nor faults it in. No picture
    // is taken.
    void reserve(const QRect& area);
    // Where the pictures of later grabs are made; memory given back serves the next one.
    ImageRecycler& images() { return *m_images; }
    bool sharedMemoryInUse() const { return m_segment != 0; }

    struct Cursor {
        QImage image; // premultiplied ARGB
        QPoint hotspot;
        QPoint position; // the pointer, in root pixels
    };
    // The cursor the server shows now, through XFixes; nullopt without the extension.
    std::optional<Cursor> cursor();

private:
    bool pixelLayoutSupported() const;
    bool attachSegment(std::size_t bytes);
    void detachSegment();
    std::optional<QImage> grabShared(const QRect& area);
    // Asks the server for the area into the segment; false when it refused.
    bool fillSegment(const QRect& area);
    std::optional<QImage> grabPlain(const QRect& area);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    bool m_wantSharedMemory;
    bool m_sharedMemoryRefused = false;
    std::optional<bool> m_cursorAvailable;
    // Our mapping of a segment; unmapped once neither the grabber nor a picture in it holds it.
    struct Mapping {
        void* address = nullptr;
        std::atomic<bool> lent{false};
        ~Mapping();
    };
    std::uint32_t m_segment = 0;
    int m_shmId = -1;
    void* m_shmAddress = nullptr;
    std::size_t m_shmSize = 0;
    std::shared_ptr<Mapping> m_mapping;
    std::shared_ptr<ImageRecycler> m_images;
};

} // namespace orbel::platform::linuxbackend
