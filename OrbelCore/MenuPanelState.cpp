/*
 * Holds one optional application in a function-local static, empty until the first set, which the
 * getter and setter here share.
 */
#include "MenuPanelState.h"

namespace orbel {

namespace {
std::optional<MenuPanelState::Application>& storage() {
    static std::optional<MenuPanelState::Application> app;
    return app;
}
} // namespace

const std::optional<MenuPanelState::Application>& MenuPanelState::previousApp() {
    return storage();
}

void MenuPanelState::setPreviousApp(std::optional<Application> app) {
    storage() = std::move(app);
}

} // namespace orbel
