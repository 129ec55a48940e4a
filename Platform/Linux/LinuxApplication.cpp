/*
 * Runs the program's process-wide duties on Linux: its taskbar presence, activation,
 * single-instance claim over D-Bus and quitting. claimSingleInstance exports the channel object
 * before it asks for the bus name, so a process that wins the name can already answer; one that
 * loses sends its links to the holder through handOver. Calls that arrive on the channel end in
 * onOpenURLs or onReopen, which are tested at each call and so may be set after the claim.
 */
#include "LinuxApplication.h"

#include "HeapTrim.h"
#include "InstanceChannel.h"
#include "LinuxOwnWindows.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QWidget>

namespace orbel::platform::linuxbackend {

namespace {
constexpr int kForwardDeadlineMs = 5000;
} // namespace

LinuxApplication::LinuxApplication(std::shared_ptr<LinuxOwnWindows> ownWindows, std::shared_ptr<Log> log,
                                   QString bundleId, QDBusConnection bus)
    : m_ownWindows(std::move(ownWindows)), m_log(std::move(log)), m_serviceName(std::move(bundleId)),
      m_bus(std::move(bus)) {
    // Matches the initial accessory policy, so that m_policy and the windows agree before the
    // first setActivationPolicy call.
    m_ownWindows->setTaskbarPresence(false);
}

LinuxApplication::~LinuxApplication() {
    // The channel exists only once a claim was tried on a connected bus; otherwise there is
    // nothing to withdraw. Its callbacks capture `this`, so it must not outlive this object.
    if (!m_channel)
        return;
    m_bus.unregisterObject(InstanceChannel::kObjectPath);
    m_bus.unregisterService(m_serviceName);
    delete m_channel;
}

void LinuxApplication::setActivationPolicy(ActivationPolicy policy) {
    m_policy = policy;
    m_ownWindows->setTaskbarPresence(policy == ActivationPolicy::regular);
}

bool LinuxApplication::activateSelf() {
    QWidget* target = QApplication::activeWindow();
    if (!target) {
        // With no active window, the first visible regular one in the list's order is taken. False
        // means that no window was found; true means only that activation was asked for.
        for (const OwnWindow& window : m_ownWindows->windows()) {
            if (window.visible && window.isRegular()) {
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

bool LinuxApplication::claimSingleInstance(const QStringList& urls) {
    if (!m_bus.isConnected()) {
        // Without a session bus there is no one to hand over to; run alone.
        m_log->info(kProductCategory, "sem barramento de sessão; instância única não verificada");
        return true;
    }
    if (!m_channel) {
        m_channel = new InstanceChannel;
        m_channel->onOpen = [this](const QStringList& texts, std::optional<qint64> callerPid) {
            QList<QUrl> links;
            for (const QString& text : texts)
                links.append(QUrl(text));
            std::optional<qint64> sender;
            // The sender stays empty unless the caller's pid is known and a window-owner test was
            // set.
            if (callerPid && m_windowOwner)
                sender = windowOwningAncestor(*callerPid, m_windowOwner);
            if (onOpenURLs)
                onOpenURLs(links, sender);
        };
        m_channel->onReopen = [this] {
            if (onReopen)
                onReopen();
        };
        m_bus.registerObject(InstanceChannel::kObjectPath, m_channel, QDBusConnection::ExportAllSlots);
    }
    // Without queueing, a lost claim is final: this process does not inherit the name when the
    // holder quits. Any outcome but ServiceRegistered, an invalid reply included, leads to the
    // handover.
    const auto reply =
        m_bus.interface()->registerService(m_serviceName, QDBusConnectionInterface::DontQueueService,
                                           QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;

    QString error;
    if (handOver(m_bus, m_serviceName, urls, &error) != HandOver::handed)
        m_log->error(kProductCategory, QString("a instância em execução não respondeu (%1)").arg(error));
    return false;
}

HandOver LinuxApplication::handOver(QDBusConnection& bus, const QString& serviceName, const QStringList& urls,
                                    QString* error) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, InstanceChannel::kObjectPath, InstanceChannel::kInterface,
                                       urls.isEmpty() ? "Reopen" : "Open");
    if (!urls.isEmpty())
        call << urls;
    // The timeout finishes the watcher with an error, so a silent instance holds the loop below
    // for at most 5000 ms.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kForwardDeadlineMs));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished())
        loop.exec();
    if (!watcher.isError())
        return HandOver::handed;
    if (error)
        *error = watcher.error().message();
    // ServiceUnknown means that nobody owns the name; a timeout or an error answer counts as
    // failed.
    return watcher.error().type() == QDBusError::ServiceUnknown ? HandOver::noInstance : HandOver::failed;
}

void LinuxApplication::releaseFreedMemory() {
    // glibc keeps freed heap, and the top of large freed blocks, for this process unless asked.
    trimHeapInBackground();
}

void LinuxApplication::terminate() {
    // Let the current event finish; aboutToQuit then runs the will-terminate step.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace orbel::platform::linuxbackend
