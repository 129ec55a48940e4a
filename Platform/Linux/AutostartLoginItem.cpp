/*
 * Turns starting at login on and off by writing, reading and deleting one desktop entry file.
 * Nothing is cached: status() parses the file again on each call, so changes made by the desktop's
 * own settings are seen.
 */
#include "AutostartLoginItem.h"

#include "../Shared/DiskFileSystem.h"
#include "../Shared/SafeFiles.h"

#include <QDir>
#include <QFile>

namespace orbel::platform::linuxbackend {

AutostartLoginItem::AutostartLoginItem(QString autostartFolder, QString entryId, QString executable)
    : m_folder(std::move(autostartFolder)), m_entryId(std::move(entryId)),
      m_executable(std::move(executable)) {}

QString AutostartLoginItem::entryPath() const {
    return m_folder + "/" + m_entryId + ".desktop";
}

LoginItem::Status AutostartLoginItem::status() const {
    // An entry that is missing or cannot be read counts as not registered.
    const FileRead read = readRegularFile(entryPath(), 1024 * 1024, FileSystem::Links::follow);
    if (!read.ok())
        return Status::notRegistered;
    // A user may have turned the entry off in their session settings.
    for (const QByteArray& raw : read.contents.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return Status::notRegistered;
    }
    return Status::enabled;
}

Result AutostartLoginItem::registerItem() {
    if (!QDir().mkpath(m_folder))
        return Result::failure(QString("Não foi possível criar %1").arg(m_folder));
    QString exec = m_executable;
    // A path with a space or quote is wrapped in quotes: /opt/my app/orbel becomes "/opt/my
    // app/orbel". Backslashes are doubled first; done second, that step would also double the ones
    // put before the quotes.
    if (exec.contains(' ') || exec.contains('"'))
        exec = '"' + exec.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    const QByteArray entry = QString("[Desktop Entry]\n"
                                     "Type=Application\n"
                                     "Name=Tavrin Orbel\n"
                                     "Exec=%1\n"
                                     "X-GNOME-Autostart-enabled=true\n")
                                 .arg(exec)
                                 .toUtf8();
    return writeFileAtomically(entryPath(), entry);
}

Result AutostartLoginItem::unregisterItem() {
    QFile file(entryPath());
    // A file already gone is a success, so unregistering twice does no harm.
    if (!file.exists() || file.remove())
        return Result::success();
    return Result::failure(file.errorString());
}

} // namespace orbel::platform::linuxbackend
