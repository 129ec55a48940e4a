#pragma once

#include <QHash>
#include <QImage>
#include <QUuid>

#include <optional>

namespace orbel::ambrix {

// Decoded entry thumbnails by entry id, so a new entry's picture shows without reading its PNG
// back. Main thread only.
class ThumbnailCache {
public:
    void insert(const QUuid& id, const QImage& image) { m_images.insert(id, image); }
    void remove(const QUuid& id) { m_images.remove(id); }
    std::optional<QImage> find(const QUuid& id) const {
        const auto it = m_images.constFind(id);
        return it == m_images.constEnd() ? std::nullopt : std::optional(*it);
    }

private:
    QHash<QUuid, QImage> m_images;
};

} // namespace orbel::ambrix
