/*
 * Works out the tray's rectangle from the visible frame, the number of files and whether it is
 * open.
 */
#include "ShelfLayout.h"

#include "Platform/YUpRect.h"

#include <algorithm>

namespace orbel::vistrel::ShelfLayout {

QRectF frame(const QRectF& visibleFrame, int fileCount, bool dragging, bool expanded) {
    double height = kSmallestHeight;
    if (!(dragging && fileCount == 0)) {
        // Three files at rest give max(110, 3 * 32 + 54) = 150; ten count as seven, giving 278.
        const double rows = std::min(fileCount, kMostRows) * kRowStep;
        height = std::max(kSmallestHeight, rows + (dragging ? kDropExtra : kRestExtra));
    }
    const double shown = dragging || expanded ? kOpenInset : kPeek;
    return QRectF(platform::maxX(visibleFrame) - shown, platform::minY(visibleFrame) + kBottomRise, kWidth,
                  height);
}

} // namespace orbel::vistrel::ShelfLayout
