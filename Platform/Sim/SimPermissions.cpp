#include "SimPermissions.h"

#include <utility>
#include <vector>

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
    openedPanes.append(url);
    return true;
}

Handle SimPermissions::observeChanges(std::function<void()> onChange) {
    const std::uint64_t id = m_nextObserver++;
    (*m_observers)[id] = std::move(onChange);
    return Handle([weak = std::weak_ptr<Observers>(m_observers), id] {
        if (auto observers = weak.lock())
            observers->erase(id);
    });
}

void SimPermissions::setAccessibilityTrusted(bool trusted) {
    if (std::exchange(m_accessibility, trusted) != trusted)
        notify();
}

void SimPermissions::setScreenCaptureAllowed(bool allowed) {
    if (std::exchange(m_screenCapture, allowed) != allowed)
        notify();
}

void SimPermissions::notify() {
    m_scheduler->post([weak = std::weak_ptr<Observers>(m_observers)] {
        auto observers = weak.lock();
        if (!observers)
            return;
        // An observer may drop its own registration (or another's) while being told.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, fn] : *observers)
            ids.push_back(id);
        for (auto id : ids) {
            auto it = observers->find(id);
            if (it == observers->end())
                continue;
            auto fn = it->second;
            fn();
        }
    });
}

} // namespace orbel::platform::sim
