#include "SnapGeometry.h"

#include "Platform/YUpRect.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orbel::windows {

using platform::maxX;
using platform::maxY;
using platform::minX;
using platform::minY;

namespace {

// A frame this close to a candidate in each of x, y, width and height counts as being at it;
// a window whose size goes in larger steps is allowed one step.
constexpr double kMatchTolerance = 12;
constexpr std::array<double, 3> kSideWidths{1.0 / 2.0, 2.0 / 3.0, 1.0 / 3.0};

QRectF inset(const QRectF& rect, double by) {
    return QRectF(rect.x() + by, rect.y() + by, rect.width() - 2 * by, rect.height() - 2 * by);
}

// The unit rectangle (top-left origin) placed into the usable area (screen space), then inset
// by half the gap so that neighbours end a whole gap apart.
QRectF place(const QRectF& unit, const QRectF& usable, double halfGap) {
    const QRectF placed(minX(usable) + usable.width() * unit.x(),
                        maxY(usable) - usable.height() * (unit.y() + unit.height()),
                        usable.width() * unit.width(), usable.height() * unit.height());
    return inset(placed, halfGap);
}

// In screen space a window that settles short of its height moves its bottom edge, its y: both
// are allowed the height's step, as x and the width are the width's.
bool matches(const QRectF& a, const QRectF& b, const QSizeF& steps) {
    const double across = std::max(kMatchTolerance, steps.width());
    const double down = std::max(kMatchTolerance, steps.height());
    return std::abs(a.x() - b.x()) < across && std::abs(a.y() - b.y()) < down &&
           std::abs(a.width() - b.width()) < across && std::abs(a.height() - b.height()) < down;
}

QRectF sideCandidate(bool left, double width, const QRectF& usable, double halfGap) {
    return place(QRectF(left ? 0 : 1 - width, 0, width, 1), usable, halfGap);
}

double area(const QRectF& a, const QRectF& b) {
    const QRectF common = a.intersected(b);
    return common.isEmpty() ? 0 : common.width() * common.height();
}

} // namespace

QRectF snapTarget(WindowLayout layout, const QRectF& current, const QRectF& visibleFrame, int gap,
                  const QSizeF& sizeSteps) {
    const double g = gap;
    const double h = 0.5 * g;
    const QRectF usable = inset(visibleFrame, h);
    if (layout == WindowLayout::leftHalf || layout == WindowLayout::rightHalf) {
        const bool left = layout == WindowLayout::leftHalf;
        double next = kSideWidths.front();
        for (std::size_t i = 0; i < kSideWidths.size(); ++i) {
            if (matches(current, sideCandidate(left, kSideWidths[i], usable, h), sizeSteps)) {
                next = kSideWidths[(i + 1) % kSideWidths.size()];
                break;
            }
        }
        return sideCandidate(left, next, usable, h);
    }
    if (layout == WindowLayout::center) {
        const double width = std::min(current.width(), usable.width() - g);
        const double height = std::min(current.height(), usable.height() - g);
        return QRectF(platform::midX(usable) - width / 2, platform::midY(usable) - height / 2, width, height);
    }
    return place(unit(layout).value_or(QRectF(0, 0, 1, 1)), usable, h);
}

QRectF toAX(const QRectF& rect, const std::vector<platform::Screen>& screens) {
    const double top = screens.empty() ? 0 : maxY(screens.front().frame);
    return QRectF(rect.x(), top - maxY(rect), rect.width(), rect.height());
}

std::optional<std::size_t> screenIndexFor(const QRectF& axFrame,
                                          const std::vector<platform::Screen>& screens) {
    if (screens.empty())
        return std::nullopt;
    const QRectF frame = toAX(axFrame, screens);
    std::size_t best = 0;
    for (std::size_t i = 1; i < screens.size(); ++i) {
        if (area(screens[i].frame, frame) > area(screens[best].frame, frame))
            best = i;
    }
    return best;
}

QRectF movedToDisplay(const QRectF& frame, const QRectF& from, const QRectF& to) {
    const double rx = (minX(frame) - minX(from)) / from.width();
    const double ry = (minY(frame) - minY(from)) / from.height();
    const double width = to.width() * std::min(1.0, frame.width() / from.width());
    const double height = to.height() * std::min(1.0, frame.height() / from.height());
    // Only the size was capped before; the origin has to land inside the target too, or a
    // window overlapping an edge would arrive partly off screen.
    const double x = std::clamp(minX(to) + to.width() * rx, minX(to), maxX(to) - width);
    const double y = std::clamp(minY(to) + to.height() * ry, minY(to), maxY(to) - height);
    return QRectF(x, y, width, height);
}

} // namespace orbel::windows
