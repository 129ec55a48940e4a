#pragma once

#include <QImage>

#include <optional>

namespace orbel::vistrel {

// The pixel scale of an opened image file from the resolution it declares: dots per inch ÷ 72,
// rounded, at least 1. A resolution that is absent, not a number, not positive or beyond what any
// display has (more than CaptureItem::kMaxPixelScale × 72) is unknown and gives 1.
double pixelScaleForDpi(std::optional<double> dpi);
// The same for an image read from a file, from the resolution it carries.
double pixelScaleOf(const QImage& image);

} // namespace orbel::vistrel
