#include "WindowsTool.h"

#include "SnapGeometry.h"
#include "WindowsInfo.h"
#include "WindowsPanelView.h"
#include "WindowsSettingsView.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/MenuPanelState.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Sound.h"

#include <QMenu>

#include <algorithm>

namespace orbel::windows {

namespace {

void beep() {
    platform::service<platform::Sound>().beep();
}

bool needsSeparatorAfter(WindowLayout layout) {
    return layout == WindowLayout::bottomHalf || layout == WindowLayout::center ||
           layout == WindowLayout::lastTwoThirds || layout == WindowLayout::bottomRight;
}

} // namespace

WindowsTool::WindowsTool(AppContext& context)
    : m_hotKeys(context.hotKeys()), m_panelState(context.panelState()),
      m_model(context.model<WindowsModel>()) {
    m_model.onHotKeysChange = [alive = std::weak_ptr<bool>(m_alive), this] {
        if (!alive.expired())
            applyHotKeys();
    };
    m_model.onDragChange = [alive = std::weak_ptr<bool>(m_alive), this] {
        if (!alive.expired())
            applyDrag();
    };
    // Window numbers come back for new windows: a closed window's frame must not be given to
    // whichever window gets its number next.
    m_closedWindows = platform::service<platform::Windows>().observeWindowsClosed(
        [this](platform::WindowId window) { forget(window); });
}

WindowsTool::~WindowsTool() {
    *m_alive = false;
    m_model.onHotKeysChange = nullptr;
    m_model.onDragChange = nullptr;
}

ToolInfo WindowsTool::info() const {
    return toolInfo();
}

QString WindowsTool::hotKeyId(WindowLayout layout) {
    return "windows." + rawValue(layout);
}

void WindowsTool::start() {
    if (m_running)
        return;
    m_running = true;
    applyHotKeys();
    applyDrag();
}

void WindowsTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    for (WindowLayout layout : allCases<WindowLayout>())
        m_hotKeys.unregister(hotKeyId(layout));
    m_mover.stop();
}

void WindowsTool::applyHotKeys() {
    if (!m_running)
        return;
    std::set<WindowLayout> failed;
    for (WindowLayout layout : allCases<WindowLayout>()) {
        const bool registered = m_hotKeys.registerKey(hotKeyId(layout), m_model.hotKey(layout),
                                                      [alive = std::weak_ptr<bool>(m_alive), this, layout] {
                                                          if (!alive.expired())
                                                              apply(layout, std::nullopt);
                                                      });
        if (!registered)
            failed.insert(layout);
    }
    m_model.setFailedHotKeys(std::move(failed));
}

void WindowsTool::applyDrag() {
    m_mover.modifiers = modifierFlags(m_model.dragModifiers());
    m_mover.resizeEnabled = m_model.resizeWithRightButton();
    if (m_running && m_model.dragEnabled() && SystemPermission(SystemPermission::accessibility).isGranted())
        m_mover.start();
    else
        m_mover.stop();
}

void WindowsTool::apply(WindowLayout layout, const std::optional<platform::RunningApplication>& application) {
    const SystemPermission accessibility(SystemPermission::accessibility);
    if (!accessibility.isGranted()) {
        accessibility.request();
        return;
    }
    auto& windows = platform::service<platform::Windows>();
    const auto window = windows.focusedWindow(application ? std::optional(application->pid) : std::nullopt);
    if (!window)
        return beep();
    const auto axFrame = windows.windowFrame(*window);
    if (!axFrame)
        return beep();
    const std::vector<platform::Screen> screens = platform::service<platform::Screens>().screens();
    const auto screenIndex = screenIndexFor(*axFrame, screens);
    if (!screenIndex)
        return beep();
    const QRectF frame = toAX(*axFrame, screens);

    if (layout == WindowLayout::nextDisplay || layout == WindowLayout::previousDisplay) {
        const std::size_t n = screens.size();
        if (n < 2)
            return beep();
        const std::size_t target =
            layout == WindowLayout::nextDisplay ? (*screenIndex + 1) % n : (*screenIndex + n - 1) % n;
        const QRectF moved =
            movedToDisplay(frame, screens[*screenIndex].visibleFrame, screens[target].visibleFrame);
        windows.setWindowFrame(*window, toAX(moved, screens));
        return;
    }
    if (layout == WindowLayout::restore) {
        const auto saved = std::find_if(m_savedFrames.begin(), m_savedFrames.end(),
                                        [&](const auto& entry) { return entry.first == *window; });
        if (saved == m_savedFrames.end())
            return beep();
        const QRectF savedFrame = saved->second;
        m_savedFrames.erase(saved);
        windows.setWindowFrame(*window, savedFrame);
        return;
    }
    remember(*window, *axFrame);
    const QRectF target = snapTarget(layout, frame, screens[*screenIndex].visibleFrame, m_model.gap());
    windows.setWindowFrame(*window, toAX(target, screens));
}

void WindowsTool::remember(platform::WindowId window, const QRectF& frame) {
    // The first frame of a series of snaps stays, even when the window was moved by hand since.
    if (std::any_of(m_savedFrames.begin(), m_savedFrames.end(),
                    [&](const auto& entry) { return entry.first == window; }))
        return;
    m_savedFrames.emplace_back(window, frame);
    if (m_savedFrames.size() > kSavedFramesLimit)
        m_savedFrames.pop_front();
}

void WindowsTool::forget(platform::WindowId window) {
    std::erase_if(m_savedFrames, [window](const auto& entry) { return entry.first == window; });
}

void WindowsTool::appendMenuItems(QMenu* menu) {
    auto* item = new QAction(SymbolIcons::icon(info().symbol), "Encaixar janela", menu);
    // The items act on the application in front while the menu was being built.
    const auto front = platform::service<platform::Workspace>().frontmostApplication();
    auto* submenu = new QMenu(menu);
    for (WindowLayout layout : allCases<WindowLayout>()) {
        auto* entry = new ActionMenuItem(
            title(layout), std::nullopt, "", 0,
            [alive = std::weak_ptr<bool>(m_alive), this, layout, front] {
                if (!alive.expired())
                    apply(layout, front);
            },
            submenu);
        if (const auto combo = m_model.hotKey(layout))
            entry->setToolTip(combo->displayString());
        submenu->addAction(entry);
        if (needsSeparatorAfter(layout))
            submenu->addSeparator();
    }
    submenu->setToolTipsVisible(true);
    item->setMenu(submenu);
    menu->addAction(item);
}

QWidget* WindowsTool::makeMenuPanel(PanelDismiss dismiss) {
    return new WindowsPanelView(*this, m_panelState.previousApp(), std::move(dismiss));
}

QWidget* WindowsTool::makeSettingsView() {
    return new WindowsSettingsView(*this);
}

} // namespace orbel::windows
