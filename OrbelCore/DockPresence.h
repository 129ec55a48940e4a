#pragma once

#include "Platform/Handle.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace orbel {

namespace platform {
class PreferenceSuite;
}

// Decides whether the application shows an entry in the dock (taskbar): always, never, or only
// while one of its real windows is open. Windows call noteWillOpenWindow() before and
// refresh() after they are shown or hidden.
class DockPresence {
public:
    enum class Mode { withWindows, always, never };

    static std::vector<Mode> allModes();
    static QString rawValue(Mode mode);
    static std::optional<Mode> modeFromRawValue(const QString& raw);
    static QString title(Mode mode);

    // Reads the stored mode from the application's standard suite.
    explicit DockPresence(std::shared_ptr<platform::PreferenceSuite> standard);
    DockPresence(const DockPresence&) = delete;
    DockPresence& operator=(const DockPresence&) = delete;

    Mode mode() const { return m_mode; }
    // Stores the choice under "dockIcon" and applies it at once.
    void setMode(Mode mode);

    // Starts following our windows and applies the policy once; a second call does nothing.
    void start();
    // Call just before showing a normal window.
    void noteWillOpenWindow();
    // Recomputes and applies the policy, leaving `excluding` (a window about to close) out.
    void refresh(const QWidget* excluding = nullptr);
    bool hasRealWindows(const QWidget* excluding = nullptr) const;
    static bool frontmostAppIsFullScreen();

    bool suppressedForFullScreen() const { return m_suppressedForFullScreen; }

private:
    std::shared_ptr<platform::PreferenceSuite> m_standard;
    Mode m_mode = Mode::withWindows;
    bool m_suppressedForFullScreen = false;
    std::vector<platform::Handle> m_observers;
    // Refreshes posted by the observers check it, so none runs after this object is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel
