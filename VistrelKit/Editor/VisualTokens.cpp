#include "VisualTokens.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

qint64 VisualTokens::estimate(qint64 width, qint64 height) {
    if (width <= 0 || height <= 0)
        return 0;
    const double w = static_cast<double>(width);
    const double h = static_cast<double>(height);
    const double longSide = std::max(w, h);
    // Scaled as side × 2576 / longest rather than side × (2576 / longest): the longer side then
    // comes out at exactly 2576 and its block count does not depend on a rounding error.
    const bool shrink = longSide > kMaxLongSide;
    const double sw = shrink ? w * kMaxLongSide / longSide : w;
    const double sh = shrink ? h * kMaxLongSide / longSide : h;
    const auto blocks = [](double side) { return std::ceil(side / kBlock); };

    double tokens = blocks(sw) * blocks(sh);
    if (tokens > kMaxBlocks) {
        const double g = std::sqrt(kMaxBlocks / tokens);
        tokens = std::min<double>(blocks(sw * g) * blocks(sh * g), kMaxBlocks);
    }
    return static_cast<qint64>(tokens);
}

QString tokensText(const ExportInfo& info) {
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("≈ %1 tokens")
        .arg(brazil.toString(VisualTokens::estimate(info.pixelWidth, info.pixelHeight)));
}

} // namespace orbel::vistrel
