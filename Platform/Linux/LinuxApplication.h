#pragma once

#include "../Application.h"
#include "../Log.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace orbel::platform::linuxbackend {

class LinuxOwnWindows;
class InstanceChannel;

// X11 has no dock: the policy is kept here, and the regular policy gives our real windows their
// taskbar entries while the accessory policy keeps them out of the taskbar and pager.
class LinuxApplication : public Application {
public:
    // One instance runs per bundle id: a debug build runs beside a release one. The id names
    // the instance's service on `bus`.
    LinuxApplication(std::shared_ptr<LinuxOwnWindows> ownWindows, std::shared_ptr<Log> log, QString bundleId,
                     QDBusConnection bus = QDBusConnection::sessionBus());
    ~LinuxApplication() override;

    ActivationPolicy activationPolicy() const override { return m_policy; }
    void setActivationPolicy(ActivationPolicy policy) override;
    // Asks the window manager to activate our front real window (_NET_ACTIVE_WINDOW); its
    // focus-stealing prevention may still refuse.
    bool activateSelf() override;
    bool isActive() const override;
    // The bus name is the instance's claim; a second launch calls Open or Reopen on it and
    // waits for the answer, with a deadline.
    bool claimSingleInstance(const QStringList& urls) override;
    void terminate() override;

    // Whether a process shows a window; links are credited to the nearest such ancestor of the caller.
    void setWindowOwnerTest(std::function<bool(qint64)> hasWindow) { m_windowOwner = std::move(hasWindow); }

private:
    std::shared_ptr<LinuxOwnWindows> m_ownWindows;
    std::shared_ptr<Log> m_log;
    QString m_serviceName;
    QDBusConnection m_bus;
    ActivationPolicy m_policy = ActivationPolicy::accessory;
    InstanceChannel* m_channel = nullptr;
    std::function<bool(qint64)> m_windowOwner;
};

} // namespace orbel::platform::linuxbackend
