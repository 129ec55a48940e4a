/*
 * Computes where the panels hang, as pure functions without state. Rectangles are y-up: a QRectF's
 * y is its lower edge and maxY its upper one. The controller picks a screen with outerScreen, cuts
 * the shelf off its visible frame with above, and hands the rest to frames, which places the
 * entries from the top down.
 */
#include "VaralLayout.h"

#include "Platform/YUpRect.h"

#include <algorithm>
#include <cmath>

namespace orbel::vistrel::VaralLayout {

double panelHeight(QSizeF framedSize) {
    // The height the capture has at card width; the floor of 1 avoids dividing by a zero width.
    const double scaled = framedSize.height() / std::max(1.0, framedSize.width()) * kCardWidth;
    if (scaled <= kSmallCardThreshold)
        return kSmallPanelHeight;
    return std::min(kLargestScaledHeight, scaled) + kVerticalPadding;
}

double peekWidth(VaralPeek peek) {
    double fraction = 0.45;
    switch (peek) {
    case VaralPeek::small:
        fraction = 0.28;
        break;
    case VaralPeek::medium:
        fraction = 0.45;
        break;
    case VaralPeek::large:
        fraction = 0.65;
        break;
    }
    // std::round rounds halves away from zero.
    return std::max(kSmallestPeek, std::round(fraction * kCardWidth));
}

// Walks from screen to right-hand neighbour: with three side by side, 0 leads to 1, then 2, where
// it ends.
std::size_t outerScreen(const std::vector<QRectF>& frames, std::size_t chosen) {
    std::size_t current = chosen;
    // Each step goes further right, so the walk ends within as many steps as there are screens.
    for (std::size_t steps = 0; steps < frames.size(); ++steps) {
        const QRectF& frame = frames[current];
        std::optional<std::size_t> next;
        for (std::size_t i = 0; i < frames.size() && !next; ++i) {
            const QRectF& other = frames[i];
            const bool adjoins = std::abs(other.left() - frame.right()) < 1;
            // Strict comparisons, so screens that touch only at a corner are not neighbours.
            const bool besideIt = other.top() < frame.bottom() && frame.top() < other.bottom();
            if (i != current && adjoins && besideIt)
                next = i;
        }
        if (!next)
            break;
        current = *next;
    }
    return current;
}

QRectF above(const QRectF& visibleFrame, const std::optional<QRectF>& shelf) {
    if (!shelf || !shelf->intersects(visibleFrame))
        return visibleFrame;
    // Clamped so the height can't turn negative. A shelf reaching up to 120 in a frame from 0 to
    // 900 leaves 780.
    const double bottom =
        std::clamp(platform::maxY(*shelf), platform::minY(visibleFrame), platform::maxY(visibleFrame));
    return QRectF(visibleFrame.x(), bottom, visibleFrame.width(), platform::maxY(visibleFrame) - bottom);
}

std::vector<std::optional<QRectF>> frames(const QRectF& visibleFrame, const std::vector<Entry>& entries,
                                          VaralPeek peek) {
    const auto n = static_cast<double>(entries.size());
    double total = kGap * std::max(0.0, n - 1);
    for (const Entry& entry : entries)
        total += entry.height;
    const double usable = visibleFrame.height() - 2 * kTopMargin;
    const bool overflow = entries.size() >= 2 && total > usable;
    // Overflowing cards overlap evenly so the last still fits: three of 400 in a usable 800 step
    // by (800 - 400) / 2 = 200, unless kSmallestStep is larger. Two entries at least keep n - 1
    // above zero.
    const double overflowStep =
        overflow ? std::max(kSmallestStep, (usable - entries.back().height) / (n - 1)) : 0;

    const double right = platform::maxX(visibleFrame);
    double top = platform::maxY(visibleFrame) - kTopMargin;
    std::vector<std::optional<QRectF>> result;
    for (const Entry& entry : entries) {
        if (!entry.hasPanel) {
            result.emplace_back();
            continue;
        }
        // Only x differs: a collapsed panel keeps its full width and hangs further right.
        const double x = entry.expanded ? right - kPanelWidth : right - peekWidth(peek) - kEdgeInset;
        result.emplace_back(QRectF(x, top - entry.height, kPanelWidth, entry.height));
        top -= overflow ? overflowStep : entry.height + kGap;
    }
    return result;
}

} // namespace orbel::vistrel::VaralLayout
