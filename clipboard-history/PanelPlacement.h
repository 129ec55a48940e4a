#pragma once

#include "PanelPosition.h"

#include "Platform/Screens.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

namespace orbel::ambrix {

// The history panel's size in points.
inline constexpr QSizeF kHistoryPanelSize{400, 560};

// What the placement of the history panel looks at; every point in screen space (y up).
struct PlacementInputs {
    PanelPosition position = PanelPosition::caret;
    // Where the user last left the panel's top-left corner.
    std::optional<QPointF> rememberedTopLeft;
    // Asked only when the caret decides: the caret's rectangle, already checked by usableCaret.
    std::function<std::optional<QRectF>()> caret;
    QPointF mouse;
    // In the system's order; may be empty.
    std::vector<platform::Screen> screens;
    std::optional<platform::Screen> mainScreen;
};

// The panel's bottom-left corner: below the caret (flipped above it near the bottom), at the
// mouse, where it was left, or above the middle of the screen, then kept 8 points inside the
// visible frame. Without any screen the proposed corner is used as it is.
QPointF panelOrigin(const PlacementInputs& inputs);

// A caret rectangle worth placing the panel at: one line high (under 300 points), on a screen.
std::optional<QRectF> usableCaret(const QRectF& caret, const std::vector<platform::Screen>& screens);

} // namespace orbel::ambrix
