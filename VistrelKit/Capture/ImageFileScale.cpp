/*
 * Derives an opened picture's pixel scale from its declared resolution; the image version converts
 * units and leaves validation to the other.
 */
#include "ImageFileScale.h"

#include "VistrelKit/Editor/CaptureItem.h"

#include <cmath>

namespace orbel::vistrel {

namespace {
constexpr double kPointsPerInch = 72;
constexpr double kMetresPerInch = 0.0254;
} // namespace

double pixelScaleForDpi(std::optional<double> dpi) {
    if (!dpi || !std::isfinite(*dpi) || *dpi <= 0 || *dpi > CaptureItem::kMaxPixelScale * kPointsPerInch)
        return 1;
    return std::max(1.0, std::round(*dpi / kPointsPerInch));
}

double pixelScaleOf(const QImage& image) {
    if (image.dotsPerMeterX() <= 0)
        return 1;
    // 5669 dots per metre is about 143.99 per inch, which rounds to scale 2.
    return pixelScaleForDpi(image.dotsPerMeterX() * kMetresPerInch);
}

} // namespace orbel::vistrel
