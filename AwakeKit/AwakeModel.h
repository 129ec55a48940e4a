#pragma once

#include "AutoApp.h"

#include "Platform/Handle.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {
class AppContext;
}

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::awake {

// Keeps the computer awake: by hand, until switched off or for a number of minutes, and by
// itself while a chosen application runs, on mains power or with an external display. Each of
// the two states holds a power assertion of its own, so neither ends the other. Settings live in
// the tool's suite and are written on every assignment. Main thread only.
//
// When the system refuses an assertion nothing is kept awake, and the model says so: the hand
// state stays off, the automatic reasons stay empty (and are tried again at the next check),
// and the status line tells of the refusal.
class AwakeModel : public QObject {
    Q_OBJECT
public:
    // The durations the status menu offers, in minutes.
    static const std::vector<int>& durations();

    // Reads the settings; starts nothing. The program's one instance is context.model<AwakeModel>().
    explicit AwakeModel(AppContext& context, QObject* parent = nullptr);
    ~AwakeModel() override;

    bool isActive() const { return m_isActive; }
    const std::optional<QDateTime>& endsAt() const { return m_endsAt; }
    const QStringList& autoReasons() const { return m_autoReasons; }
    // The clock at the last activation or tick: what the remaining time is measured against.
    const QDateTime& now() const { return m_now; }
    // Kept awake by hand or by an automatic reason.
    bool isAwake() const { return m_isActive || !m_autoReasons.isEmpty(); }
    // The system's error code for the last assertion it refused, while nothing replaced it.
    std::optional<int> assertionFailure() const;

    bool keepDisplayOn() const { return m_keepDisplayOn; }
    void setKeepDisplayOn(bool on);
    bool showsMenuBarIcon() const { return m_showsMenuBarIcon; }
    void setShowsMenuBarIcon(bool shows);
    bool showsRemainingTime() const { return m_showsRemainingTime; }
    void setShowsRemainingTime(bool shows);
    bool activateOnLaunch() const { return m_activateOnLaunch; }
    void setActivateOnLaunch(bool on);
    const std::vector<AutoApp>& autoApps() const { return m_autoApps; }
    void setAutoApps(std::vector<AutoApp> apps);
    bool autoOnPower() const { return m_autoOnPower; }
    void setAutoOnPower(bool on);
    bool autoWithExternalDisplay() const { return m_autoWithExternalDisplay; }
    void setAutoWithExternalDisplay(bool on);

    // Without minutes awake until switched off; a new call replaces the period.
    void activate(std::optional<int> minutes);
    void deactivate();
    // Lengthens a timed period (from now when it has already run out), starts one when off, and
    // leaves an open-ended one as it is.
    void extend(int minutes);

    void startAutomation();
    void stopAutomation();
    bool isAutomationRunning() const { return m_automationRunning; }
    void evaluateAutomation();

    // Adds the installed application at the path; one without an identity, or already listed, is ignored.
    void addAutoApp(const QString& appPath);
    // Removes every entry with the identity.
    void removeAutoApp(const QString& bundleID);

    std::optional<double> remaining() const;
    std::optional<QString> remainingShort() const;
    QString statusLine() const;

    // Mains power; unknown counts as not.
    static bool onACPower();
    // A connected screen that is not the computer's own.
    static bool hasExternalDisplay();

    // Called after every change the own status item shows; set by the tool.
    std::function<void()> onChange;

signals:
    // Any state or setting the views show changed.
    void changed();

private:
    bool readFlag(const QString& key, bool whenAbsent) const;
    void writeFlag(const QString& key, bool value);
    // Stores an automatic trigger and checks the reasons again.
    void setTrigger(bool& trigger, const QString& key, bool on);
    // Releases what `id` holds, then asks for a new assertion; false (and `id` 0) when refused.
    bool hold(std::uint32_t& id, std::optional<int>& failure, const QString& name);
    void release(std::uint32_t& id);
    bool holdManual();
    bool holdAutomatic();
    void tick();
    void report();
    // Whether any automatic trigger is set: with none, every check finds no reason.
    bool hasTriggers() const;
    // The periodic check runs while automation runs with a trigger set, and only then.
    void armPoll();

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    bool m_isActive = false;
    std::optional<QDateTime> m_endsAt;
    bool m_keepDisplayOn;
    bool m_showsMenuBarIcon;
    bool m_showsRemainingTime;
    bool m_activateOnLaunch;
    std::vector<AutoApp> m_autoApps;
    bool m_autoOnPower;
    bool m_autoWithExternalDisplay;
    QStringList m_autoReasons;
    QDateTime m_now;

    std::uint32_t m_assertionID = 0;
    std::uint32_t m_autoAssertionID = 0;
    std::optional<int> m_manualFailure;
    std::optional<int> m_autoFailure;
    std::vector<platform::Handle> m_automationObservers;
    bool m_automationRunning = false;
    platform::Handle m_automationTimer;
    platform::Handle m_timer;
};

} // namespace orbel::awake
