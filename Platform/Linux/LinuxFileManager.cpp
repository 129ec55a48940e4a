#include "LinuxFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace orbel::platform::linuxbackend {

LinuxFileManager::LinuxFileManager(std::shared_ptr<Log> log, int deadlineMs)
    : m_log(std::move(log)), m_deadlineMs(deadlineMs) {}

void LinuxFileManager::revealAndSelect(const QStringList& paths) {
    QStringList absolute;
    QStringList uris;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        absolute << clean;
        uris << QUrl::fromLocalFile(clean).toString(QUrl::FullyEncoded);
    }
    if (uris.isEmpty())
        return;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openParentFolders(absolute);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "ShowItems");
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, m_deadlineMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, absolute](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError())
                             openParentFolders(absolute);
                         finished->deleteLater();
                     });
}

void LinuxFileManager::openParentFolders(const QStringList& paths) {
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) {
        m_log->log("Tavrin Orbel: não há gerenciador de arquivos para mostrar os itens (xdg-open ausente)");
        return;
    }
    QStringList folders;
    for (const QString& path : paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    // Each folder is one argument of its own; no shell reads it.
    for (const QString& folder : folders)
        QProcess::startDetached(opener, {folder});
}

} // namespace orbel::platform::linuxbackend
