#include "LinuxApplication.h"

#include "InstanceChannel.h"
#include "LinuxOwnWindows.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QWidget>

namespace orbel::platform::linuxbackend {

LinuxApplication::LinuxApplication(std::shared_ptr<LinuxOwnWindows> ownWindows, std::shared_ptr<Log> log)
    : m_ownWindows(std::move(ownWindows)), m_log(std::move(log)) {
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

bool LinuxApplication::claimSingleInstance(const QStringList& urls) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus there is no one to hand over to; run alone.
        m_log->info(kProductCategory, "sem barramento de sessão; instância única não verificada");
        return true;
    }
    if (!m_channel) {
        m_channel = new InstanceChannel;
        m_channel->setParent(QCoreApplication::instance());
        m_channel->onOpen = [this](const QStringList& texts, std::optional<qint64> callerPid) {
            QList<QUrl> links;
            for (const QString& text : texts)
                links.append(QUrl(text));
            std::optional<qint64> sender;
            if (callerPid && m_windowOwner)
                sender = windowOwningAncestor(*callerPid, m_windowOwner);
            if (onOpenURLs)
                onOpenURLs(links, sender);
        };
        m_channel->onReopen = [this] {
            if (onReopen)
                onReopen();
        };
        bus.registerObject(InstanceChannel::kObjectPath, m_channel, QDBusConnection::ExportAllSlots);
    }
    const auto reply =
        bus.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;

    QDBusMessage call = urls.isEmpty()
                            ? QDBusMessage::createMethodCall(kServiceName, InstanceChannel::kObjectPath,
                                                             InstanceChannel::kInterface, "Reopen")
                            : QDBusMessage::createMethodCall(kServiceName, InstanceChannel::kObjectPath,
                                                             InstanceChannel::kInterface, "Open");
    if (!urls.isEmpty())
        call << urls;
    const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
    if (answer.type() == QDBusMessage::ErrorMessage)
        m_log->error(kProductCategory,
                     QString("a instância em execução não respondeu (%1)").arg(answer.errorMessage()));
    return false;
}

void LinuxApplication::terminate() {
    // Let the current event finish; aboutToQuit then runs the will-terminate step.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace orbel::platform::linuxbackend
