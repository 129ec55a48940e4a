#pragma once

#include "CaptureMode.h"
#include "FrozenDisplay.h"
#include "WindowInfo.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace orbel::vistrel {

class CaptureItem;

// The one result of a selection overlay.
namespace outcome {
// A selection edited in place and finished with one of the inline toolbar's actions.
struct Prepared {
    std::shared_ptr<CaptureItem> item;
    InlineAction action = InlineAction::copy;
};
// A rectangle of one display, in that overlay's points (origin at the display's top-left).
struct Region {
    FrozenDisplay display;
    QRectF rect;
    // area, element or text.
    CaptureMode mode = CaptureMode::area;
    // The element's role for an element pick.
    std::optional<QString> name;
};
struct Window {
    WindowInfo window;
    FrozenDisplay display;
};
struct FullScreen {
    FrozenDisplay display;
};
struct Cancelled {};
} // namespace outcome

using OverlayOutcome = std::variant<outcome::Prepared, outcome::Region, outcome::Window, outcome::FullScreen,
                                    outcome::Cancelled>;

} // namespace orbel::vistrel
