#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace orbel::vistrel {

// PNG bytes of an image, written with libpng so that the density goes into the pHYs chunk and the
// row filter and compression suit screenshots: large exports stay fast with files about as small
// as the slowest settings give.
class PngEncoder {
public:
    // RGB when the image has no alpha channel, else RGBA (not premultiplied); an sRGB chunk when
    // the image is in sRGB. None when the image is empty or libpng fails.
    static std::optional<QByteArray> encode(const QImage& image, int dotsPerMeter);
};

} // namespace orbel::vistrel
