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

// The id a combination is tried under before it is offered.
const QString kProbeId = QStringLiteral("windows.probe");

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
    // A shortcut recorded on any page switches every key back on: show what the system refused.
    m_resumed = m_hotKeys.observeResume([this] { noteRefusedHotKeys(); });
    applyDrag();
}

void WindowsTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_resumed = {};
    for (WindowLayout layout : allCases<WindowLayout>())
        m_hotKeys.unregister(hotKeyId(layout));
    m_mover.stop();
}

std::function<void()> WindowsTool::actionFor(WindowLayout layout) {
    return [alive = std::weak_ptr<bool>(m_alive), this, layout] {
        if (!alive.expired())
            apply(layout, std::nullopt);
    };
}

bool WindowsTool::usedByAnotherLayout(const KeyCombo& combo, WindowLayout layout) const {
    for (WindowLayout other : allCases<WindowLayout>()) {
        if (other != layout && m_model.hotKey(other) == combo)
            return true;
    }
    return false;
}

void WindowsTool::applyHotKeys() {
    if (!m_running)
        return;
    for (WindowLayout layout : allCases<WindowLayout>()) {
        const QString id = hotKeyId(layout);
        if (m_hotKeys.registerKey(id, m_model.hotKey(layout), actionFor(layout)) || m_hotKeys.isSuspended())
            continue;
        // A default the desktop holds, never chosen by the user: the same layout on a free
        // combination, so that a first start leaves every layout on a working key.
        if (m_model.hasStoredHotKey(layout) || m_model.hotKey(layout) != WindowsModel::defaultHotKey(layout))
            continue;
        const auto holder = m_hotKeys.refusedBy(id).value_or(HotKeyCenter::Holder::otherProgram);
        for (const KeyCombo& alternative : WindowsModel::alternativeHotKeys(layout)) {
            if (!usedByAnotherLayout(alternative, layout) &&
                m_hotKeys.registerKey(id, alternative, actionFor(layout))) {
                m_model.replaceDefault(layout, alternative, holder);
                break;
            }
        }
    }
    noteRefusedHotKeys();
}

void WindowsTool::noteRefusedHotKeys() {
    std::set<WindowLayout> failed;
    std::map<WindowLayout, KeyCombo> offers;
    for (WindowLayout layout : allCases<WindowLayout>()) {
        if (!m_model.hotKey(layout) || !m_hotKeys.isRefused(hotKeyId(layout)))
            continue;
        failed.insert(layout);
        if (m_hotKeys.isSuspended())
            continue;
        // Tried for real, so that only a combination the desktop leaves free is offered.
        for (const KeyCombo& alternative : WindowsModel::alternativeHotKeys(layout)) {
            if (usedByAnotherLayout(alternative, layout) || alternative == m_model.hotKey(layout))
                continue;
            const bool free = m_hotKeys.registerKey(kProbeId, alternative, nullptr);
            m_hotKeys.unregister(kProbeId);
            if (free) {
                offers.emplace(layout, alternative);
                break;
            }
        }
    }
    m_model.setFailedHotKeys(std::move(failed), std::move(offers));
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
        // Maximised before its first snap: maximised again, as the user had it, from its own
        // frame, which the window manager gives back when it is let go.
        if (m_savedMaximized.erase(*window) > 0)
            windows.maximize(*window);
        return;
    }
    const auto snap = [this, layout, window = *window, frame, screens,
                       visible = screens[*screenIndex].visibleFrame] {
        auto& windows = platform::service<platform::Windows>();
        const QRectF target = snapTarget(layout, frame, visible, m_model.gap(), windows.sizeSteps(window));
        windows.setWindowFrame(window, toAX(target, screens));
    };
    if (!windows.isMaximized(*window)) {
        remember(*window, *axFrame, false);
        return snap();
    }
    // A maximised window's own frame is the one the window manager gives back on letting it go;
    // the maximised frame is not the window's to keep. The snap follows once it has let it go.
    windows.unmaximize(*window, [alive = std::weak_ptr<bool>(m_alive), this, window = *window,
                                 maximizedFrame = *axFrame, snap](std::optional<QRectF> ownFrame) {
        if (alive.expired())
            return;
        remember(window, ownFrame.value_or(maximizedFrame), true);
        snap();
    });
}

void WindowsTool::remember(platform::WindowId window, const QRectF& frame, bool maximized) {
    // The first frame of a series of snaps stays, even when the window was moved by hand since.
    if (std::any_of(m_savedFrames.begin(), m_savedFrames.end(),
                    [&](const auto& entry) { return entry.first == window; }))
        return;
    m_savedFrames.emplace_back(window, frame);
    if (maximized)
        m_savedMaximized.insert(window);
    if (m_savedFrames.size() > kSavedFramesLimit) {
        m_savedMaximized.erase(m_savedFrames.front().first);
        m_savedFrames.pop_front();
    }
}

void WindowsTool::forget(platform::WindowId window) {
    std::erase_if(m_savedFrames, [window](const auto& entry) { return entry.first == window; });
    m_savedMaximized.erase(window);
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
