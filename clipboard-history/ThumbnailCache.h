#pragma once

#include <QCache>
#include <QImage>
#include <QUuid>

#include <optional>

namespace orbel::ambrix {

// Decoded entry thumbnails by entry id, so a new entry's picture shows without reading its PNG
// back and a card made again does not decode it again. Holds the most recently used ones up to a
// memory budget: a long history scrolled through must not keep every picture it showed decoded.
// Main thread only.
class ThumbnailCache {
public:
    // About forty 720 px thumbnails, several screenfuls of the history panel.
    static constexpr qsizetype kBudgetBytes = 48 * 1024 * 1024;

    ThumbnailCache() : m_images(kBudgetBytes) {}
    void insert(const QUuid& id, const QImage& image) {
        m_images.insert(id, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    }
    void remove(const QUuid& id) { m_images.remove(id); }
    std::optional<QImage> find(const QUuid& id) {
        const QImage* image = m_images.object(id);
        return image ? std::optional(*image) : std::nullopt;
    }
    qsizetype bytesHeld() const { return m_images.totalCost(); }

private:
    QCache<QUuid, QImage> m_images;
};

} // namespace orbel::ambrix
