#pragma once

#include "VistrelKit/Settings/SettingsEnums.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <vector>

namespace orbel::vistrel {

// Where the varal's panels hang: pure arithmetic in screen space (points, y up).
namespace VaralLayout {

inline constexpr double kCardWidth = 232;
inline constexpr double kPanelWidth = 254;
inline constexpr double kSmallCardThreshold = 70;
inline constexpr double kSmallPanelHeight = 86;
inline constexpr double kLargestScaledHeight = 190;
inline constexpr double kVerticalPadding = 16;
inline constexpr double kGap = 10;
inline constexpr double kTopMargin = 12;
inline constexpr double kSmallestStep = 26;
inline constexpr double kSmallestPeek = 44;
inline constexpr double kEdgeInset = 4;

// The height of the panel of a capture whose output (crop and frame included) is `framedSize`.
double panelHeight(QSizeF framedSize);
// How many points of a collapsed card show.
double peekWidth(VaralPeek peek);

struct Entry {
    double height = 0;
    // A capture without a panel takes no room, though its height counts for the steps.
    bool hasPanel = true;
    bool expanded = false;
};

// Which of the screens' frames the strip hangs on for the screen `chosen`: that one, or, where
// another screen adjoins its right edge (a collapsed card would show whole on it), the screen
// that ends the row of screens to its right, so the cards peek out of the desktop's outer edge.
std::size_t outerScreen(const std::vector<QRectF>& frames, std::size_t chosen);

// The part of `visibleFrame` above the file shelf's frame, when the shelf shows on that screen.
QRectF above(const QRectF& visibleFrame, const std::optional<QRectF>& shelf);

// The frames of the panels, newest (first) at the top of the visible frame; none for an entry
// without a panel. When they do not all fit, the panels overlap by an even step.
std::vector<std::optional<QRectF>> frames(const QRectF& visibleFrame, const std::vector<Entry>& entries,
                                          VaralPeek peek);

} // namespace VaralLayout

} // namespace orbel::vistrel
