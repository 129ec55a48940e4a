#include "ScreenUnderMouse.h"

#include "Platform/Services.h"

namespace orbel {

std::optional<platform::Screen> screenUnderMouse() {
    const auto& screens = platform::service<platform::Screens>();
    if (auto screen = screens.screenUnderPointer())
        return screen;
    if (auto screen = screens.mainScreen())
        return screen;
    const auto all = screens.screens();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

} // namespace orbel
