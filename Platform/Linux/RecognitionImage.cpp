#include "RecognitionImage.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace orbel::platform::linuxbackend {

QImage opaqueGrayscale(const QImage& image) {
    if (image.isNull())
        return {};
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    {
        QPainter painter(&flattened);
        // Pixel for pixel, whatever device pixel ratio the capture carries.
        painter.drawImage(QRect(QPoint(0, 0), image.size()), image, image.rect());
    }
    return flattened.convertToFormat(QImage::Format_Grayscale8);
}

namespace {

using Mask = std::vector<uchar>;

// Binary erosion (every pixel of the window set) or dilation (any pixel set) with a square
// window of the given radius, as two running-count passes. Outside the image counts as
// neither, so regions that touch the border keep their edge there.
void squareFilter(Mask& mask, int width, int height, int radius, bool erode) {
    Mask pass(mask.size());
    const auto decide = [erode](int count, int window) -> uchar {
        return erode ? count == window : count > 0;
    };
    for (int y = 0; y < height; ++y) {
        const uchar* in = &mask[static_cast<std::size_t>(y) * width];
        uchar* out = &pass[static_cast<std::size_t>(y) * width];
        int count = 0;
        for (int x = 0; x < std::min(radius, width); ++x)
            count += in[x];
        for (int x = 0; x < width; ++x) {
            if (x + radius < width)
                count += in[x + radius];
            if (x - radius - 1 >= 0)
                count -= in[x - radius - 1];
            out[x] = decide(count, std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1);
        }
    }
    std::vector<int> counts(static_cast<std::size_t>(width), 0);
    const auto row = [&](const Mask& m, int y) { return &m[static_cast<std::size_t>(y) * width]; };
    for (int y = 0; y < std::min(radius, height); ++y) {
        const uchar* in = row(pass, y);
        for (int x = 0; x < width; ++x)
            counts[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        if (y + radius < height) {
            const uchar* in = row(pass, y + radius);
            for (int x = 0; x < width; ++x)
                counts[x] += in[x];
        }
        if (y - radius - 1 >= 0) {
            const uchar* in = row(pass, y - radius - 1);
            for (int x = 0; x < width; ++x)
                counts[x] -= in[x];
        }
        const int window = std::min(y + radius, height - 1) - std::max(y - radius, 0) + 1;
        uchar* out = &mask[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            out[x] = decide(counts[x], window);
    }
}

} // namespace

QImage withLightBackground(const QImage& gray) {
    // Dark grounds are the dark areas thicker than a text stroke (an opening removes the
    // strokes of dark text on light), with the light text inside them filled in (a closing).
    constexpr int kDark = 112;
    constexpr int kStrokeRadius = 4;
    constexpr int kTextRadius = 12;
    const int width = gray.width();
    const int height = gray.height();
    Mask ground(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* in = gray.constScanLine(y);
        uchar* out = &ground[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x)
            out[x] = in[x] < kDark;
    }
    squareFilter(ground, width, height, kStrokeRadius, true);
    squareFilter(ground, width, height, kStrokeRadius, false);
    squareFilter(ground, width, height, kTextRadius, false);
    squareFilter(ground, width, height, kTextRadius, true);

    QImage result = gray.copy();
    for (int y = 0; y < height; ++y) {
        uchar* pixels = result.scanLine(y);
        const uchar* dark = &ground[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            if (dark[x])
                pixels[x] = static_cast<uchar>(255 - pixels[x]);
        }
    }
    return result;
}

bool isUniform(const QImage& gray) {
    if (gray.isNull())
        return true;
    const uchar first = gray.constScanLine(0)[0];
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace orbel::platform::linuxbackend
