#pragma once

#include <QRectF>

namespace orbel::vistrel::ShelfLayout {

inline constexpr double kWidth = 250;
inline constexpr double kSmallestHeight = 110;
inline constexpr double kRowStep = 32;
inline constexpr int kMostRows = 7;
inline constexpr double kDropExtra = 100;
inline constexpr double kRestExtra = 54;
inline constexpr double kOpenInset = 258;
inline constexpr double kPeek = 44;
inline constexpr double kBottomRise = 60;

// The tray's frame in screen space (y up) at the right edge of `visibleFrame`: wholly in view
// while files are dragged or the pointer is on it, else only 44 points of it; it grows upwards
// by one row per file, up to seven.
QRectF frame(const QRectF& visibleFrame, int fileCount, bool dragging, bool expanded);

} // namespace orbel::vistrel::ShelfLayout
