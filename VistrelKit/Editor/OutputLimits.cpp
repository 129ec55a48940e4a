/*
 * Picks a render density in three steps: cap it by the longest side, shrink it by area, then allow
 * for rounding.
 */
#include "OutputLimits.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

double OutputLimits::pixelsPerPoint(QSizeF canvas, double requested) {
    const double w = canvas.width();
    const double h = canvas.height();
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) || !(requested > 0))
        return requested;

    double ppp = std::min({requested, kMaxSide / w, kMaxSide / h});
    // Area grows with the square of the density, hence the root below: 10000 × 10000 points at 2
    // shrinks to 0.8192, which is 8192 pixels a side.
    const double area = (w * ppp) * (h * ppp);
    if (area > kMaxPixels)
        ppp *= std::sqrt(kMaxPixels / area);
    // Rounding to whole pixels may still overshoot by a fraction; step down until it fits.
    const auto fits = [&](double d) {
        const double pw = std::max(1.0, std::round(w * d));
        const double ph = std::max(1.0, std::round(h * d));
        return pw <= kMaxSide && ph <= kMaxSide && pw * ph <= kMaxPixels;
    };
    while (!fits(ppp) && ppp > 0)
        ppp *= 0.999;
    return ppp;
}

} // namespace orbel::vistrel
