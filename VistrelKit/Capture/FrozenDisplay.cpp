#include "FrozenDisplay.h"

#include "ScreenGeometry.h"

namespace orbel::vistrel {

std::vector<FrozenDisplay> frozenDisplays(const platform::FrozenScreens& frozen) {
    std::vector<FrozenDisplay> result;
    for (const platform::DisplayStill& still : frozen.displays) {
        const QRectF& frame = still.display.frame;
        // The scale the still really has, so a point maps onto whole pixels of this image.
        const double scale =
            frame.width() > 0 ? still.image.width() / frame.width() : still.display.pixelScale;
        result.push_back(
            FrozenDisplay{still.display.id, still.image, scale, frame, geometry::topLeftRect(frame)});
    }
    return result;
}

} // namespace orbel::vistrel
