#pragma once

#include "MenuPanelView.h"

#include "Platform/Handle.h"
#include "Platform/StatusPlacement.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace orbel {

class MenuPanelState;
class MenuPanelWindow;
class ToolRegistry;

// Opens the drop-down panel beside the status item, sizes it to its content, and closes it on
// Escape, on a click elsewhere and when a block asks.
class MenuPanelController : public QObject {
    Q_OBJECT
public:
    static constexpr double kGap = 6;
    static constexpr double kMargin = 8;
    static constexpr double kDismissDelay = 0.25;

    // Each opening notes the application in front in `panelState`.
    MenuPanelController(MenuPanelState& panelState, ToolRegistry& registry, QObject* parent = nullptr);
    ~MenuPanelController() override;

    std::function<void(const std::optional<QString>& toolId)> onOpenSettings;
    // Called with the highlight the status item should show.
    std::function<void(bool)> onHighlight;

    // Opens beside the status item's rectangle (screen space, y up); without one, beside the
    // pointer. Presses in the status item's window do not close the panel.
    void show(const std::optional<QRectF>& anchor, QWidget* statusWindow = nullptr);
    void close();
    bool isVisible() const;

    // Builds the content and places the window.
    void present(const platform::StatusPlacement& placement);
    // Follows the height the content reports while open.
    void contentHeightChanged(double height);
    // Closes the panel at once and runs the action a moment later.
    void dismiss(std::function<void()> action);

    MenuPanelWindow* window() const { return m_window; }
    MenuPanelView* view() const;
    double maxHeight() const { return m_maxHeight; }

private:
    void installMonitors();
    void removeMonitors();
    void openSettings(const std::optional<QString>& toolId);

    MenuPanelState& m_panelState;
    ToolRegistry& m_registry;
    MenuPanelWindow* m_window;
    QPointer<QWidget> m_statusWindow;
    std::vector<platform::Handle> m_monitors;
    double m_maxHeight = std::numeric_limits<double>::max();
    std::optional<platform::StatusPlacement> m_placement;
};

} // namespace orbel
