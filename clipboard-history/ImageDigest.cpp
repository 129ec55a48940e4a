#include "ImageDigest.h"

#include "ContentHash.h"

#include "Platform/Scheduler.h"

#include <QBuffer>
#include <QImageReader>

#include <memory>

namespace orbel::ambrix {

namespace {

// Decoded pixels are at most four bytes each (32-bit colour with alpha).
constexpr qint64 kMaxBytesPerPixel = 4;

std::optional<ImageDigest::Thumbnail> thumbnailOf(const QByteArray& data, int maxPixel, qint64 pixelCap) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Every image within the cap decodes, whatever its pixel format: Qt's default allows less.
    reader.setAllocationLimit(int(pixelCap * kMaxBytesPerPixel / (1024 * 1024) + 1));
    // The header alone tells the size; a missing size counts as 0, as the image reports it.
    const QSize size = reader.size();
    const qint64 width = std::max(0, size.width());
    const qint64 height = std::max(0, size.height());
    if (width * height > pixelCap)
        return std::nullopt;
    // JPEG decodes straight to a smaller size; the others would be widened to 32-bit pixels at
    // full size to be scaled on reading, so they are scaled after.
    if (size.isValid() && std::max(width, height) > maxPixel && reader.format() == "jpeg")
        reader.setScaledSize(size.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Smooth scaling works on 32-bit pixels: a large image is first brought near the size by
    // dropping pixels, so that only a small one is ever widened.
    if (std::max(image.width(), image.height()) > 2 * maxPixel)
        image = image.scaled(2 * maxPixel, 2 * maxPixel, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (std::max(image.width(), image.height()) > maxPixel)
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    ImageDigest::Thumbnail thumbnail{width, height, image, std::nullopt};
    QByteArray png;
    QBuffer out(&png);
    if (out.open(QIODevice::WriteOnly) && image.save(&out, "PNG"))
        thumbnail.png = png;
    return thumbnail;
}

} // namespace

ImageDigest digestImage(const QByteArray& data, int maxPixel, qint64 pixelCap) {
    return ImageDigest{contentHash(data), thumbnailOf(data, maxPixel, pixelCap)};
}

void digestImageInBackground(platform::Scheduler& scheduler, QByteArray data,
                             std::function<void(ImageDigest)> done) {
    auto result = std::make_shared<ImageDigest>();
    scheduler.background([result, data = std::move(data)] { *result = digestImage(data); },
                         [result, done = std::move(done)] { done(std::move(*result)); });
}

} // namespace orbel::ambrix
