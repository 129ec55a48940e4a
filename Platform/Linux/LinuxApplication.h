#pragma once

#include "../Application.h"
#include "../Log.h"

#include <QDBusConnection>

#include <functional>
#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

class LinuxOwnWindows;
class InstanceChannel;

// How handing links to the running instance ended.
enum class HandOver {
    handed,
    // No instance holds the name (any more): this start is to become it.
    noInstance,
    // One holds it but did not answer in time, or answered with an error.
    failed,
};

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
    void releaseFreedMemory() override;

    // Hands `urls` (a reopen request when there are none) to the instance that holds `serviceName`
    // on `bus` and waits for its answer, with a deadline, in an event loop (so that the instance
    // may even live in this process). `error` receives the bus's message when it failed.
    static HandOver handOver(QDBusConnection& bus, const QString& serviceName, const QStringList& urls,
                             QString* error = nullptr);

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
