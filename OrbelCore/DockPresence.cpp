/*
 * Turns the stored mode and the application's open windows into an activation policy. Window
 * events and mode changes lead to refresh, which looks for real windows, picks regular or
 * accessory and touches the application only when the policy changes. noteWillOpenWindow has to
 * run before a window shows, because it records whether a full-screen application was in front,
 * and refresh keeps the dock entry away in the mode "withWindows" while that record holds.
 */
#include "DockPresence.h"

#include "Platform/AppInfo.h"
#include "Platform/Application.h"
#include "Platform/OwnWindows.h"
#include "Platform/Preferences.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Windows.h"

namespace orbel {

namespace {
constexpr auto kKey = "dockIcon";
} // namespace

std::vector<DockPresence::Mode> DockPresence::allModes() {
    return {Mode::withWindows, Mode::always, Mode::never};
}

QString DockPresence::rawValue(Mode mode) {
    switch (mode) {
    case Mode::withWindows:
        return "withWindows";
    case Mode::always:
        return "always";
    case Mode::never:
        return "never";
    }
    return "withWindows";
}

std::optional<DockPresence::Mode> DockPresence::modeFromRawValue(const QString& raw) {
    // Goes through allModes, so a mode missing from that list would not be recognised here.
    for (Mode mode : allModes()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString DockPresence::title(Mode mode) {
    switch (mode) {
    case Mode::withWindows:
        return "Só com janelas abertas";
    case Mode::always:
        return "Sempre";
    case Mode::never:
        return "Nunca";
    }
    return {};
}

DockPresence::DockPresence(std::shared_ptr<platform::PreferenceSuite> standard)
    : m_standard(std::move(standard)) {
    // Only "always" and "never" are choices; anything else, absent included, means with windows.
    const auto stored = m_standard->string(kKey);
    if (stored == QString("always"))
        m_mode = Mode::always;
    else if (stored == QString("never"))
        m_mode = Mode::never;
}

void DockPresence::setMode(Mode mode) {
    m_mode = mode;
    // rawValue writes the words the constructor looks for, so changing one of them means changing
    // both places.
    m_standard->set(kKey, rawValue(mode));
    refresh(nullptr);
}

bool DockPresence::hasRealWindows(const QWidget* excluding) const {
    for (const platform::OwnWindow& window : platform::service<platform::OwnWindows>().windows()) {
        // A window about to close may still count as visible, so the caller names it to be
        // skipped; a miniaturised one still counts as open.
        if (window.widget == excluding || !window.isRegular())
            continue;
        if (window.visible || window.miniaturised)
            return true;
    }
    return false;
}

void DockPresence::refresh(const QWidget* excluding) {
    const bool real = hasRealWindows(excluding);
    // The suppression lasts until the last real window is gone; opening a second window meanwhile
    // does not lift it.
    if (!real)
        m_suppressedForFullScreen = false;

    using platform::ActivationPolicy;
    ActivationPolicy target = ActivationPolicy::accessory;
    switch (m_mode) {
    case Mode::always:
        target = ActivationPolicy::regular;
        break;
    case Mode::never:
        target = ActivationPolicy::accessory;
        break;
    case Mode::withWindows:
        target = real && !m_suppressedForFullScreen ? ActivationPolicy::regular : ActivationPolicy::accessory;
        break;
    }

    auto& application = platform::service<platform::Application>();
    if (application.activationPolicy() == target)
        return;
    application.setActivationPolicy(target);
    // Showing the dock entry at launch (mode "always", nothing open) must not steal the focus.
    if (target == ActivationPolicy::regular && real)
        application.activateSelf();
}

void DockPresence::noteWillOpenWindow() {
    // Only the first real window decides: with one already open, the earlier answer stands.
    if (hasRealWindows(nullptr))
        return;
    if (m_mode == Mode::withWindows)
        m_suppressedForFullScreen = frontmostAppIsFullScreen();
}

bool DockPresence::frontmostAppIsFullScreen() {
    const auto& windows = platform::service<platform::Windows>();
    const auto pid = windows.frontmostApplicationPid();
    // Having no application in front, or our own, does not count as full screen.
    if (!pid || *pid == platform::service<platform::AppInfo>().processId())
        return false;
    // The focused window's answer is final; the main window is asked only when there is none.
    for (auto role : {platform::AppWindowRole::focused, platform::AppWindowRole::main}) {
        if (const auto fullScreen = windows.isFullScreen(*pid, role))
            return *fullScreen;
    }
    return false;
}

void DockPresence::start() {
    if (!m_observers.empty())
        return;
    auto& ownWindows = platform::service<platform::OwnWindows>();
    m_observers.push_back(ownWindows.observe([this](platform::OwnWindowEvent event, QWidget* window) {
        // The pointer is only compared with the listed windows, never dereferenced, so it may
        // outlive its window until the posted refresh runs.
        const QWidget* excluded = event == platform::OwnWindowEvent::willClose ? window : nullptr;
        // Refresh after the event that caused it has been handled.
        platform::service<platform::Scheduler>().post(
            [this, lifetime = std::weak_ptr<int>(m_lifetime), excluded] {
                if (!lifetime.expired())
                    refresh(excluded);
            });
    }));
    // Applies the stored mode now, without waiting for a first window event.
    refresh(nullptr);
}

} // namespace orbel
