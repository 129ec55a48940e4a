#pragma once

#include "FrozenDisplay.h"

#include <QImage>
#include <QRectF>

#include <optional>

// Pictures a capture is made of: cuts of a frozen display and the shadow added to a window.
namespace orbel::vistrel::capturepictures {

// The pixels a rectangle of the display's points covers (origin down, far edges up, cut to the
// image), without alpha; none when less than one pixel of it lies on the display.
std::optional<QImage> crop(const FrozenDisplay& display, const QRectF& rect);

// The window image on a transparent canvas with margins for a soft shadow below it.
QImage addWindowShadow(const QImage& image, double pixelScale);

} // namespace orbel::vistrel::capturepictures
