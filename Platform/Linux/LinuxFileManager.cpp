#include "LinuxFileManager.h"

#include "../Shared/DiskFileSystem.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace orbel::platform::linuxbackend {

LinuxFileManager::LinuxFileManager(std::shared_ptr<Log> log, Options options)
    : m_log(std::move(log)), m_options(std::move(options)) {}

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

    QDBusConnection& bus = m_options.bus;
    if (!bus.isConnected()) {
        openParentFolders(absolute);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, "ShowItems");
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, m_options.deadlineMs));
    // The answer may come after this object is gone; the fallback needs only copies.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [log = m_log, opener = m_options.opener, absolute](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError())
                             openFolders(*log, opener, absolute);
                         finished->deleteLater();
                     });
}

void LinuxFileManager::open(const QString& path) {
    const QString opener = QStandardPaths::findExecutable(m_options.opener);
    if (opener.isEmpty()) {
        m_log->error(kProductCategory,
                     QString("não há como abrir arquivos (%1 ausente)").arg(m_options.opener));
        return;
    }
    // An absolute path never reads as an option of the opener.
    QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()});
}

void LinuxFileManager::frontFolder(std::function<void(std::optional<QString>)> answer) {
    QDBusConnection& bus = m_options.bus;
    if (!bus.isConnected()) {
        answer(std::nullopt);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
    call << QString(kService) << QString("OpenWindowsWithLocations");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, m_options.deadlineMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *finished;
                         if (reply.isError()) {
                             answer(std::nullopt);
                             return;
                         }
                         // a{sas}: each window's object path and the locations its tabs show.
                         QMap<QString, QStringList> windows;
                         reply.value().variant().value<QDBusArgument>() >> windows;
                         if (windows.size() != 1 || windows.first().isEmpty()) {
                             answer(std::nullopt);
                             return;
                         }
                         const QUrl location(windows.first().first());
                         answer(location.isLocalFile() ? std::optional(location.toLocalFile())
                                                       : std::nullopt);
                     });
}

QString LinuxFileManager::pythonExtensionLoader() {
    const QStringList candidates{"/usr/lib/x86_64-linux-gnu/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib/aarch64-linux-gnu/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib/nautilus/extensions-4/libnautilus-python.so",
                                 "/usr/lib64/nautilus/extensions-4/libnautilus-python.so"};
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

bool LinuxFileManager::menuExtensionAvailable() const {
    return !m_options.extensionLoader.isEmpty() && QFileInfo::exists(m_options.extensionLoader);
}

bool LinuxFileManager::isMenuExtensionEnabled() const {
    return QFileInfo::exists(m_options.extensionFolder + "/" + kExtensionFile);
}

Result LinuxFileManager::setMenuExtensionEnabled(bool enabled) {
    const QString target = m_options.extensionFolder + "/" + kExtensionFile;
    if (!enabled) {
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return Result::failure(QString("não foi possível apagar %1").arg(target));
        return Result::success();
    }
    QFile source(":/finder-extension/fendrel.py");
    if (!source.open(QIODevice::ReadOnly))
        return Result::failure("a extensão não está no programa");
    if (!QDir().mkpath(m_options.extensionFolder))
        return Result::failure(QString("não foi possível criar %1").arg(m_options.extensionFolder));
    return writeFileAtomically(target, source.readAll());
}

void LinuxFileManager::openParentFolders(const QStringList& paths) {
    openFolders(*m_log, m_options.opener, paths);
}

void LinuxFileManager::openFolders(Log& log, const QString& openerName, const QStringList& paths) {
    const QString opener = QStandardPaths::findExecutable(openerName);
    if (opener.isEmpty()) {
        log.error(
            kProductCategory,
            QString("não há gerenciador de arquivos para mostrar os itens (%1 ausente)").arg(openerName));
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
