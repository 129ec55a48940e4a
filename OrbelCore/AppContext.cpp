/*
 * Makes the program's shared objects when they are first asked for and returns the same ones
 * afterwards. The standard settings suite is the common piece: routing and Dock presence are built
 * on it, and a tool whose own suite can't be opened gets it instead.
 */
#include "AppContext.h"

#include "DockPresence.h"
#include "HotKeyCenter.h"
#include "MainMenu.h"
#include "MenuPanelState.h"
#include "Orbel.h"
#include "OrbelToast.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"
#include "ScreenWindows.h"
#include "URLRouting.h"

namespace orbel {

namespace {
// The arguments are evaluated on each call but used only on the first. The slot is checked without
// a lock, so first calls must not overlap.
template <class T, class... Args> T& madeOnce(std::unique_ptr<T>& slot, Args&&... args) {
    if (!slot)
        slot = std::make_unique<T>(std::forward<Args>(args)...);
    return *slot;
}
} // namespace

// Defined here because the owning pointers need the complete types, which the header only
// declares.
AppContext::AppContext() = default;
AppContext::~AppContext() = default;

HotKeyCenter& AppContext::hotKeys() {
    return madeOnce(m_hotKeys);
}

URLRouting& AppContext::urlRouting() {
    return madeOnce(m_urlRouting, standardDefaults());
}

ScreenWindows& AppContext::screenWindows() {
    return madeOnce(m_screenWindows);
}

OrbelToast& AppContext::toast() {
    return madeOnce(m_toast);
}

DockPresence& AppContext::dockPresence() {
    return madeOnce(m_dockPresence, standardDefaults());
}

MenuPanelState& AppContext::panelState() {
    return madeOnce(m_panelState);
}

MainMenu& AppContext::mainMenu() {
    return madeOnce(m_mainMenu);
}

const std::shared_ptr<platform::PreferenceSuite>& AppContext::standardDefaults() {
    if (!m_standard)
        m_standard = platform::service<platform::Preferences>().standard();
    return m_standard;
}

std::shared_ptr<platform::PreferenceSuite> AppContext::defaults(const QString& toolId) {
    // A reference into the map, so the assignments below are remembered. That includes the
    // fallback: a suite that failed to open isn't tried again.
    auto& suite = m_toolSuites[toolId];
    if (!suite) {
        suite = platform::service<platform::Preferences>().suite(Orbel::defaultsDomain(toolId));
        if (!suite)
            suite = standardDefaults();
    }
    return suite;
}

void AppContext::openSettings(const std::optional<QString>& toolId) const {
    if (m_openSettings)
        m_openSettings(toolId);
}

} // namespace orbel
