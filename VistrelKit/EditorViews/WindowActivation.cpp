/*
 * Brings a window to the front through delayed steps instead of a single request. Each step checks
 * the window again, asks for activation if it is not yet active, and schedules the next step with
 * one attempt fewer. The pending step is kept in a child object of the window.
 */
#include "WindowActivation.h"

#include "Platform/Application.h"
#include "Platform/OwnWindows.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>

namespace orbel::vistrel {

namespace {

constexpr std::chrono::milliseconds kActivationStep{80};

// Holds the pending step with the window, so the step goes when the window does.
class PendingActivation : public QObject {
public:
    explicit PendingActivation(QWidget* window) : QObject(window) {}
    platform::Handle step;
};

// Reuses the window's existing child, so a new call replaces its step. The class has no Q_OBJECT,
// so findChild could not tell it from other objects.
PendingActivation& pendingActivation(QWidget* window) {
    for (QObject* child : window->children()) {
        if (auto* pending = dynamic_cast<PendingActivation*>(child))
            return *pending;
    }
    return *new PendingActivation(window);
}

} // namespace

void activateWhenReady(QWidget* window, int attempts) {
    if (!window || attempts < 1 || !window->isVisible())
        return;
    QPointer<QWidget> weak(window);
    pendingActivation(window).step =
        platform::service<platform::Scheduler>().after(kActivationStep, [weak, attempts] {
            if (!weak || !weak->isVisible())
                return;
            auto& application = platform::service<platform::Application>();
            if (application.isActive() && weak->isActiveWindow())
                return;
            application.activateSelf();
            platform::service<platform::OwnWindows>().makeKeyAndOrderFront(weak);
            // With 3 attempts the steps come after about 80, 160 and 240 ms; the call with 0
            // returns at once and ends the chain.
            activateWhenReady(weak, attempts - 1);
        });
}

} // namespace orbel::vistrel
