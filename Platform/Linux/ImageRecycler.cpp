#include "ImageRecycler.h"

#include <algorithm>

namespace orbel::platform::linuxbackend {

namespace {
// Memory is only given back by pictures that lived at the same time: the whole grab and the
// displays cut from it.
constexpr std::size_t kMostSpare = 4;
} // namespace

struct ImageRecycler::Lease {
    std::weak_ptr<ImageRecycler> owner;
    std::size_t bytes;
    std::unique_ptr<uchar[]> memory;
};

std::shared_ptr<ImageRecycler> ImageRecycler::create() {
    return std::shared_ptr<ImageRecycler>(new ImageRecycler());
}

QImage ImageRecycler::take(const QSize& size) {
    if (size.isEmpty())
        return QImage();
    const auto bytes = static_cast<std::size_t>(size.width()) * size.height() * 4;
    auto lease = std::make_unique<Lease>(Lease{weak_from_this(), bytes, nullptr});
    {
        std::lock_guard lock(m_mutex);
        const auto fit = std::find_if(m_spare.begin(), m_spare.end(),
                                      [bytes](const auto& spare) { return spare.first == bytes; });
        if (fit != m_spare.end()) {
            lease->memory = std::move(fit->second);
            m_spare.erase(fit);
        }
    }
    if (!lease->memory)
        lease->memory = std::make_unique_for_overwrite<uchar[]>(bytes);
    uchar* data = lease->memory.get();
    return QImage(data, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32, &giveBack,
                  lease.release());
}

std::size_t ImageRecycler::spareCount() const {
    std::lock_guard lock(m_mutex);
    return m_spare.size();
}

void ImageRecycler::giveBack(void* info) {
    std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    const std::shared_ptr<ImageRecycler> owner = lease->owner.lock();
    if (!owner)
        return;
    std::lock_guard lock(owner->m_mutex);
    // The newest memory is the one most likely still in the caches.
    owner->m_spare.insert(owner->m_spare.begin(), {lease->bytes, std::move(lease->memory)});
    if (owner->m_spare.size() > kMostSpare)
        owner->m_spare.pop_back();
}

} // namespace orbel::platform::linuxbackend
