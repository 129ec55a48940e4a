#pragma once

#include "../Permissions.h"
#include "../Scheduler.h"
#include "../Shared/ObserverTable.h"

#include <QStringList>

#include <memory>

namespace orbel::platform::sim {

// Grants are plain switches; a test flips them as the user would in the system settings.
class SimPermissions : public Permissions {
public:
    explicit SimPermissions(std::shared_ptr<Scheduler> scheduler);

    bool isAccessibilityTrusted() const override;
    bool promptForAccessibility() override;
    bool screenCaptureAllowed() const override;
    bool requestScreenCapture() override;
    bool openSettingsPane(const QString& url) override;
    bool hasSettingsPane(const QString& url) const override;
    Handle observeChanges(std::function<void()> onChange) override;

    // Changing a grant tells the observers through the main queue, like the real system does.
    void setAccessibilityTrusted(bool trusted);
    void setScreenCaptureAllowed(bool allowed);

    // What a prompt or request does: the user accepts it, or leaves it unanswered.
    bool grantOnRequest = false;
    int accessibilityPrompts = 0;
    int screenCaptureRequests = 0;
    mutable int trustChecks = 0;
    mutable int screenCaptureChecks = 0;
    QStringList openedPanes;
    // Panes the system cannot open; asking for them answers false.
    QStringList unopenablePanes;

private:
    void notify();

    std::shared_ptr<Scheduler> m_scheduler;
    bool m_accessibility = false;
    bool m_screenCapture = false;
    using Observers = ObserverTable<void()>;
    std::shared_ptr<Observers> m_observers = std::make_shared<Observers>();
};

} // namespace orbel::platform::sim
