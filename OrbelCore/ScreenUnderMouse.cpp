/*
 * Picks a screen by a fixed order of fallbacks, with the live query separated from the choice so
 * the latter works on plain values.
 */
#include "ScreenUnderMouse.h"

#include "Platform/Services.h"

namespace orbel {

std::optional<platform::Screen> screenUnderMouse() {
    const auto& screens = platform::service<platform::Screens>();
    return screenUnderMouse(screens.screens(), screens.mainScreen(), screens.pointerLocation());
}

std::optional<platform::Screen> screenUnderMouse(const std::vector<platform::Screen>& screens,
                                                 const std::optional<platform::Screen>& mainScreen,
                                                 const QPointF& mouse) {
    if (auto screen = platform::screenAt(screens, mouse))
        return screen;
    if (mainScreen)
        return mainScreen;
    // Calling front() on an empty vector is undefined, so this check must come first.
    if (screens.empty())
        return std::nullopt;
    return screens.front();
}

} // namespace orbel
