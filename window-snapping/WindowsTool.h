#pragma once

#include "DragMover.h"
#include "WindowLayout.h"
#include "WindowsModel.h"

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"
#include "Platform/Windows.h"
#include "Platform/Workspace.h"

#include <QRectF>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace orbel {
class HotKeyCenter;
class MenuPanelState;
} // namespace orbel

namespace orbel::windows {

// Window snapping: puts the focused window of another application into a layout by shortcut,
// status menu or panel, and moves or sizes any window by a modifier drag.
class WindowsTool : public ToolModule {
public:
    // Frames kept for going back, the oldest dropped first.
    static constexpr std::size_t kSavedFramesLimit = 40;

    explicit WindowsTool(AppContext& context);
    ~WindowsTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    // Puts the focused window of the application (of the frontmost one for nullopt) into the
    // layout. A failure beeps; a missing accessibility permission is asked for instead.
    void apply(WindowLayout layout, const std::optional<platform::RunningApplication>& application);

    // Registers every layout's shortcut again and notes the refused ones; only while running.
    void applyHotKeys();
    // Configures the mover from the model and starts it when enabled and permitted, else stops it.
    void applyDrag();

    WindowsModel& model() { return m_model; }
    HotKeyCenter& hotKeys() { return m_hotKeys; }
    const DragMover& mover() const { return m_mover; }
    // The frame (top-left space) each window had before its first snap, oldest first.
    const std::deque<std::pair<platform::WindowId, QRectF>>& savedFrames() const { return m_savedFrames; }

    static QString hotKeyId(WindowLayout layout);

private:
    void noteRefusedHotKeys();
    std::function<void()> actionFor(WindowLayout layout);
    bool usedByAnotherLayout(const KeyCombo& combo, WindowLayout layout) const;
    void remember(platform::WindowId window, const QRectF& frame, bool maximized);
    void forget(platform::WindowId window);

    HotKeyCenter& m_hotKeys;
    MenuPanelState& m_panelState;
    WindowsModel& m_model;
    DragMover m_mover;
    bool m_running = false;
    std::deque<std::pair<platform::WindowId, QRectF>> m_savedFrames;
    // The saved windows that were maximised then.
    std::set<platform::WindowId> m_savedMaximized;
    platform::Handle m_closedWindows;
    platform::Handle m_resumed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::windows
