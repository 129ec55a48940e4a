#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::ambrix {

// Longest side of an entry's thumbnail.
inline constexpr int kThumbnailMaxPixel = 720;
// Images with more pixels than this are not decoded at all: a copied image is untrusted data and
// decoding it costs memory in proportion to its pixels.
inline constexpr qint64 kMaxDecodedPixels = 64LL * 1000 * 1000;

// The hash and the thumbnail of copied image data.
struct ImageDigest {
    QString hash;
    // Present when a thumbnail could be made: the copied image's own size and the thumbnail.
    struct Thumbnail {
        qint64 width = 0;
        qint64 height = 0;
        QImage image;
        std::optional<QByteArray> png;
    };
    std::optional<Thumbnail> thumbnail;
};

// Heavy work (hashing megabytes, decoding the image): never on the main thread.
ImageDigest digestImage(const QByteArray& data, int maxPixel = kThumbnailMaxPixel,
                        qint64 pixelCap = kMaxDecodedPixels);

// Runs digestImage on the scheduler's background worker and hands the result to `done` on the
// main thread.
void digestImageInBackground(platform::Scheduler& scheduler, QByteArray data,
                             std::function<void(ImageDigest)> done);

} // namespace orbel::ambrix
