#pragma once

#include "Platform/Workspace.h"

#include <optional>

namespace orbel {

// What the drop-down panel remembers between its openings.
class MenuPanelState {
public:
    using Application = platform::RunningApplication;

    // The application that was in front when the panel last opened (empty when it was this one);
    // the blocks act on it rather than on ourselves. The next opening replaces it.
    const std::optional<Application>& previousApp() const { return m_previousApp; }
    void setPreviousApp(std::optional<Application> app) { m_previousApp = std::move(app); }

private:
    std::optional<Application> m_previousApp;
};

} // namespace orbel
