#include "LinuxApplication.h"

#include "LinuxOwnWindows.h"

#include <QApplication>
#include <QWidget>

namespace orbel::platform::linuxbackend {

LinuxApplication::LinuxApplication(std::shared_ptr<LinuxOwnWindows> ownWindows)
    : m_ownWindows(std::move(ownWindows)) {
    m_ownWindows->setTaskbarPresence(false);
}

void LinuxApplication::setActivationPolicy(ActivationPolicy policy) {
    m_policy = policy;
    m_ownWindows->setTaskbarPresence(policy == ActivationPolicy::regular);
}

bool LinuxApplication::activateSelf() {
    QWidget* target = QApplication::activeWindow();
    if (!target) {
        for (const OwnWindow& window : m_ownWindows->windows()) {
            if (window.visible && LinuxOwnWindows::isRealWindow(window)) {
                target = window.widget;
                break;
            }
        }
    }
    if (!target)
        return false;
    target->raise();
    target->activateWindow();
    return true;
}

bool LinuxApplication::isActive() const {
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

} // namespace orbel::platform::linuxbackend
