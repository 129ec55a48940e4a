#pragma once

#include <QString>

#include <optional>

namespace orbel {

// What the drop-down panel remembers between its openings.
class MenuPanelState {
public:
    MenuPanelState() = delete;

    // A running application as the panel saw it.
    struct Application {
        qint64 processId = 0;
        QString bundleID;
        QString name;
    };

    // The application that was in front when the panel last opened (empty when it was this one);
    // the blocks act on it rather than on ourselves. The next opening replaces it.
    static const std::optional<Application>& previousApp();
    static void setPreviousApp(std::optional<Application> app);
};

} // namespace orbel
