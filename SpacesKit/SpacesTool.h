#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"

#include <QMetaObject>

#include <memory>
#include <vector>

namespace orbel::spaces {

class SpacesModel;

// Instant Space switching as the shell sees it: starting applies the model's settings to the
// switcher and keeps its taps armed (after waking, unlocking, a change of permission or of the
// desktop's keys, and every 5 s while a tap is missing or switches are unsaved, or always where
// the desktop's keys cannot be watched); stopping gives every key, swipe and observer back and
// saves the switch counter.
class SpacesTool : public ToolModule {
public:
    static constexpr double kHealthSeconds = 5;
    static constexpr double kReviveDelaySeconds = 0.5;

    explicit SpacesTool(AppContext& context);
    ~SpacesTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;
    void replacedAppDidQuit() override;

    SpacesModel& model() { return m_model; }

private:
    void reviveLater();
    void healthCheck();
    // Arms the 5-second health check while it has work or changes cannot be told, else drops it.
    void scheduleHealthChecks();

    SpacesModel& m_model;
    bool m_running = false;
    std::vector<platform::Handle> m_observers;
    platform::Handle m_healthTimer;
    // The desktop's keys told to have changed; inactive where they cannot be watched.
    platform::Handle m_keyChanges;
    QMetaObject::Connection m_modelChanges;
    platform::Handle m_delayedRevive;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::spaces
