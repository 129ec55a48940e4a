/*
 * Builds a fresh view from the blocks of the enabled, running tools on each opening, places the
 * window by the given placement and keeps its frame in step with the height the view reports.
 * show() goes through present(), which fills and measures the window first and only then brings it
 * to the front and starts the mouse monitors. Escape, presses elsewhere, dismiss() and
 * openSettings() all lead to close(), which hides the window and drops the monitors. The callbacks
 * handed out hold a QPointer, so a late call finds null instead of a deleted controller.
 */
#include "MenuPanelController.h"

#include "MenuPanelWindow.h"
#include "ToolRegistry.h"

#include "OrbelCore/MenuPanelState.h"
#include "Platform/AppInfo.h"
#include "Platform/Application.h"
#include "Platform/InputMonitors.h"
#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

// Runs `action` after `delay` on the main thread even if whoever asked is gone by then.
void runLater(double delay, std::function<void()> action) {
    // The callback shares ownership of its own handle, so the handle outlives this function and
    // its caller; it is released once the action has run.
    auto holder = std::make_shared<platform::Handle>();
    *holder = platform::service<platform::Scheduler>().after(platform::Duration(delay), [holder, action] {
        action();
        holder->release();
    });
}

} // namespace

MenuPanelController::MenuPanelController(MenuPanelState& panelState, ToolRegistry& registry, QObject* parent)
    : QObject(parent), m_panelState(panelState), m_registry(registry), m_window(new MenuPanelWindow) {
    QPointer<MenuPanelController> self(this);
    m_window->onCancel = [self] {
        if (self)
            self->close();
    };
}

MenuPanelController::~MenuPanelController() {
    // The QPointer guards still point here during this body, so the monitors go before the window
    // they compare presses with. The window has no parent, hence the explicit delete.
    removeMonitors();
    delete m_window;
}

MenuPanelView* MenuPanelController::view() const {
    // Null before the first opening. close() leaves the content in place, so afterwards this is
    // still the view of the last opening.
    return qobject_cast<MenuPanelView*>(m_window->content());
}

bool MenuPanelController::isVisible() const {
    for (const platform::OwnWindow& window : platform::service<platform::OwnWindows>().windows()) {
        if (window.widget == m_window)
            return window.visible;
    }
    // A window the service does not list counts as hidden.
    return false;
}

void MenuPanelController::show(const std::optional<QRectF>& anchor, QWidget* statusWindow) {
    // Stored before present(), whose monitors compare presses against it.
    m_statusWindow = statusWindow;
    present(platform::StatusPlacement::beside(anchor, platform::service<platform::Screens>(), kGap, kMargin));
    if (onHighlight)
        onHighlight(true);
}

void MenuPanelController::present(const platform::StatusPlacement& placement) {
    // The application in front, for the blocks that act on it; never ourselves.
    auto frontmost = platform::service<platform::Workspace>().frontmostApplication();
    if (frontmost && frontmost->pid == platform::service<platform::AppInfo>().processId())
        frontmost.reset();
    m_panelState.setPreviousApp(std::move(frontmost));

    QPointer<MenuPanelController> self(this);
    std::vector<MenuPanelView::Block> blocks;
    for (const auto& tool : m_registry.tools()) {
        const ToolInfo info = tool->info();
        // A tool that is switched on but not running gets no block, and as it is enabled the view
        // gives it no grey badge either.
        if (!m_registry.isEnabled(info.id) || !tool->isRunning())
            continue;
        QWidget* block = tool->makeMenuPanel([self](std::function<void()> action) {
            if (self)
                self->dismiss(std::move(action));
            else
                runLater(kDismissDelay, std::move(action));
        });
        if (block)
            blocks.push_back({info.id, block});
    }

    auto* content = new MenuPanelView(
        m_registry, m_registry.panelLayout(), std::move(blocks),
        [self](const std::optional<QString>& toolId) {
            if (self)
                self->openSettings(toolId);
        },
        [self](double height) {
            if (self)
                self->contentHeightChanged(height);
        },
        [] { platform::service<platform::Application>().terminate(); });
    m_window->setContent(content);
    content->resize(MenuPanelView::kWidth, 10);
    const double fitting = content->fittingHeight();

    m_placement = placement;
    m_maxHeight = placement.room().height();

    auto& windows = platform::service<platform::OwnWindows>();
    windows.setFrame(m_window, placement.frame(QSizeF(MenuPanelView::kWidth, fitting)));
    windows.orderFrontWithoutActivating(m_window);
    installMonitors();
}

void MenuPanelController::installMonitors() {
    // present() may run while the panel is already open; without this a second set of monitors
    // would join the first.
    removeMonitors();
    auto& monitors = platform::service<platform::InputMonitors>();
    QPointer<MenuPanelController> self(this);
    platform::Handle global = monitors.addGlobalMouseDownMonitor([self](int) {
        if (self)
            self->close();
    });
    if (global.isActive())
        m_monitors.push_back(std::move(global));
    platform::Handle local =
        monitors.addLocalMouseDownMonitor([self](const platform::InputMonitors::MouseDown& press) {
            // Only button numbers up to 1 close the panel here, while the global monitor above
            // ignores the number.
            if (!self || press.button > 1)
                return;
            // A press on the status item is left to its own click, which toggles the panel.
            if (press.window != self->m_window && press.window != self->m_statusWindow)
                self->close();
        });
    if (local.isActive())
        m_monitors.push_back(std::move(local));
}

void MenuPanelController::removeMonitors() {
    m_monitors.clear();
}

void MenuPanelController::close() {
    // Several sources may ask for the same closing; only a call that finds the panel visible
    // switches the highlight off.
    if (!isVisible())
        return;
    platform::service<platform::OwnWindows>().orderOut(m_window);
    removeMonitors();
    if (onHighlight)
        onHighlight(false);
}

void MenuPanelController::dismiss(std::function<void()> action) {
    close();
    runLater(kDismissDelay, std::move(action));
}

void MenuPanelController::openSettings(const std::optional<QString>& toolId) {
    close();
    if (onOpenSettings)
        onOpenSettings(toolId);
}

void MenuPanelController::contentHeightChanged(double reported) {
    if (!isVisible() || !m_placement)
        return;
    // With a maximum of 600, a report of 700 gives 600, and the view scrolls the rest. With the
    // frame at 400, a report of 400.4 is ignored and 401 resizes.
    const double height = std::min(m_maxHeight, reported);
    if (height <= 1)
        return;
    auto& windows = platform::service<platform::OwnWindows>();
    const QRectF frame = windows.frame(m_window);
    if (std::abs(height - frame.height()) <= 0.5)
        return;
    // The side facing the status item stays put; the panel grows or shrinks away from it.
    windows.setFrame(m_window, m_placement->frame(QSizeF(frame.width(), height)));
}

} // namespace orbel
