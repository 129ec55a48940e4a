#pragma once

#include <QImage>
#include <QSize>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace orbel::platform::linuxbackend {

// Screen-sized RGB32 pictures whose memory comes back here when their last copy is dropped
// (on any thread) and serves the next picture of that size. Fresh memory costs a page fault per
// page on its first write, which for a 2560×1440 still is far more than the grab itself.
class ImageRecycler : public std::enable_shared_from_this<ImageRecycler> {
public:
    static std::shared_ptr<ImageRecycler> create();

    // A picture of `size` with undefined pixels: on returned memory when some is free.
    QImage take(const QSize& size);
    // Pieces of memory waiting for the next picture.
    std::size_t spareCount() const;

private:
    struct Lease;
    ImageRecycler() = default;
    static void giveBack(void* lease);

    mutable std::mutex m_mutex;
    std::vector<std::pair<std::size_t, std::unique_ptr<uchar[]>>> m_spare;
};

} // namespace orbel::platform::linuxbackend
