#pragma once

#include "WindowLayout.h"

#include "Platform/Screens.h"

#include <QRectF>

#include <optional>
#include <vector>

namespace orbel::windows {

// The frame a layout gives a window. Frames and the visible frame are in screen space (origin at
// the primary screen's bottom-left, y up); `gap` is in pixels. The side halves cycle: asked again
// on a window already at that side's half, two thirds or one third, they give the next width of
// 1/2 → 2/3 → 1/3; a window with size steps (a terminal) settles short of a candidate by less
// than one step, and counts as at it within its steps. A layout without a unit rectangle is
// placed as the whole usable area.
QRectF snapTarget(WindowLayout layout, const QRectF& current, const QRectF& visibleFrame, int gap,
                  const QSizeF& sizeSteps = QSizeF(1, 1));

// Between screen space and the top-left space of window positions: the same flip both ways,
// about the top edge of the first screen (0 without screens).
QRectF toAX(const QRectF& rect, const std::vector<platform::Screen>& screens);

// The index of the screen whose whole frame holds the larger part of the window (top-left
// space); ties and a window on no screen go to the screen listed first. None without screens.
std::optional<std::size_t> screenIndexFor(const QRectF& axFrame,
                                          const std::vector<platform::Screen>& screens);

// The frame (screen space) at the same fractions of `to` as it has of `from`, both visible
// frames. A window larger than the target is made as large as it, and one that would hang
// over the target's edges is moved inside.
QRectF movedToDisplay(const QRectF& frame, const QRectF& from, const QRectF& to);

} // namespace orbel::windows
