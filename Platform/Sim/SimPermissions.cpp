/*
 * Answers permission questions from two switches in memory and counts the checks and requests. A
 * change takes one path, whether a test makes it or an accepted request: the setter stores it and
 * posts a notification, so the new value can be read before observers hear of it.
 */
#include "SimPermissions.h"

#include <utility>

namespace orbel::platform::sim {

SimPermissions::SimPermissions(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

bool SimPermissions::isAccessibilityTrusted() const {
    ++trustChecks;
    return m_accessibility;
}

bool SimPermissions::promptForAccessibility() {
    ++accessibilityPrompts;
    if (grantOnRequest)
        setAccessibilityTrusted(true);
    return m_accessibility;
}

bool SimPermissions::screenCaptureAllowed() const {
    ++screenCaptureChecks;
    return m_screenCapture;
}

bool SimPermissions::requestScreenCapture() {
    ++screenCaptureRequests;
    if (grantOnRequest)
        setScreenCaptureAllowed(true);
    return m_screenCapture;
}

bool SimPermissions::openSettingsPane(const QString& url) {
    if (unopenablePanes.contains(url))
        return false;
    openedPanes.append(url);
    return true;
}

bool SimPermissions::hasSettingsPane(const QString& url) const {
    return !unopenablePanes.contains(url);
}

Handle SimPermissions::observeChanges(std::function<void()> onChange) {
    return m_observers->add(std::move(onChange));
}

void SimPermissions::setAccessibilityTrusted(bool trusted) {
    // The exchange stores the new value and gives back the old one, so setting true twice notifies
    // once.
    if (std::exchange(m_accessibility, trusted) != trusted)
        notify();
}

void SimPermissions::setScreenCaptureAllowed(bool allowed) {
    if (std::exchange(m_screenCapture, allowed) != allowed)
        notify();
}

void SimPermissions::notify() {
    // The weak pointer lets a notification still queued when this object goes away do nothing.
    m_scheduler->post([weak = std::weak_ptr<Observers>(m_observers)] {
        if (auto observers = weak.lock())
            observers->notify();
    });
}

} // namespace orbel::platform::sim
