#pragma once

#include "SpaceLayout.h"
#include "SpaceShortcut.h"
#include "SpaceSwitcher.h"

#include "Platform/Handle.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace orbel {
class AppContext;
class OrbelToast;
} // namespace orbel

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::spaces {

// The Space tool's settings ("keyboard", "trackpad", "follow", "invertDirection") and its
// switch counter ("switchCount"), kept in its suite and pushed into the switcher; the live state
// mirrored for the views; the health check and the self-test. `changed` fires only when a value
// really changes. The program's one is context.model<SpacesModel>(). Main thread only.
class SpacesModel : public QObject {
    Q_OBJECT
public:
    // Above this many milliseconds a switch is taken to have slid.
    static constexpr int kSlowMilliseconds = 150;

    explicit SpacesModel(AppContext& context, QObject* parent = nullptr);
    ~SpacesModel() override;

    bool keyboard() const { return m_keyboard; }
    bool trackpad() const { return m_trackpad; }
    bool follow() const { return m_follow; }
    bool invertDirection() const { return m_invertDirection; }
    // Each stores the value and applies every setting to the switcher, changed or not.
    void setKeyboard(bool on);
    void setTrackpad(bool on);
    void setFollow(bool on);
    void setInvertDirection(bool on);

    const SpaceSwitcher::Stats& stats() const { return m_stats; }
    const std::optional<QString>& testResult() const { return m_testResult; }
    qint64 switchCount() const { return m_switchCount; }
    bool accessibilityGranted() const { return m_accessibilityGranted; }
    const SpaceShortcut::Pair& shortcuts() const { return m_shortcuts; }
    // The desktop the keys are from, and whether it slides (else its keys are left to it).
    const platform::SystemShortcuts::DesktopSwitching& desktop() const { return m_desktop; }
    // Whether the keyboard switch can do anything here: the desktop slides, lets its keys be
    // taken, and has keys on.
    bool keyboardUseful() const {
        return m_desktop.animates && m_desktop.keysCanBeTaken &&
               (m_shortcuts.left.enabled || m_shortcuts.right.enabled);
    }
    bool keyboardActive() const { return m_keyboardActive; }
    bool trackpadActive() const { return m_trackpadActive; }
    bool gesturesAvailable() const { return m_gesturesAvailable; }
    // Whether the desktop tells when its overview of all windows shows.
    bool knowsOverview() const { return m_knowsOverview; }
    // Whether the direction setting means anything here: only switches made by gesture can go
    // the wrong way.
    bool directionMatters() const { return m_directionMatters; }
    int tapTimeouts() const { return m_tapTimeouts; }
    const std::optional<spacelayout::Position>& position() const { return m_position; }
    const std::vector<SpaceShortcut>& refusedShortcuts() const { return m_refusedShortcuts; }
    SpaceSwitcher& switcher() { return m_switcher; }

    // While the tool runs, every setting written goes to the switcher at once; while it is off
    // the switcher takes nothing.
    void setRunning(bool running) { m_running = running; }
    void applyToSwitcher();
    void healthCheck();
    // Whether a health check could now do more than read the desktop's keys again: take a wanted
    // tap another program or the server kept from us, or save switches made since the last one.
    bool healthCheckHasWork() const { return m_unsavedCount > 0 || m_switcher.missesATap(); }
    void refreshState();
    // One real switch in the direction, measured until the Space under the pointer changes.
    void test(bool right);
    // The self-test's message once the Space under the pointer changed (0-based Spaces).
    static QString testMessage(int start, int expected, int reached, long long milliseconds);
    // Writes "switchCount" now (the tool's stop).
    void saveSwitchCount();

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value);
    void storeSetting(bool& field, bool value, const char* key);
    void finishTest(const QString& message);
    void testTick(int start, int expected, double startTime);

    SpaceSwitcher& m_switcher;
    OrbelToast& m_toast;
    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    bool m_keyboard = true;
    bool m_trackpad = false;
    bool m_follow = true;
    bool m_invertDirection = false;
    SpaceSwitcher::Stats m_stats;
    std::optional<QString> m_testResult;
    platform::Handle m_testTimer;
    qint64 m_switchCount = 0;
    bool m_accessibilityGranted = false;
    SpaceShortcut::Pair m_shortcuts;
    platform::SystemShortcuts::DesktopSwitching m_desktop;
    bool m_keyboardActive = false;
    int m_tapTimeouts = 0;
    std::optional<spacelayout::Position> m_position;
    bool m_trackpadActive = false;
    bool m_gesturesAvailable = false;
    bool m_knowsOverview = false;
    bool m_directionMatters = false;
    std::vector<SpaceShortcut> m_refusedShortcuts;
    int m_unsavedCount = 0;
    bool m_running = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::spaces
