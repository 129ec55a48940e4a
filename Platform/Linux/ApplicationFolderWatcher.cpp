/*
 * Watches the "applications" folders below the given data folders and calls back once a burst of
 * changes has gone quiet. Each directory signal makes watchFolders compare the folders that exist
 * now with those Qt already watches, then starts the single-shot timer that runs the callback. The
 * first scan, in the constructor, reports nothing.
 */
#include "ApplicationFolderWatcher.h"

#include <QDir>
#include <QDirIterator>

namespace orbel::platform::linuxbackend {

namespace {
constexpr int kSettleMs = 250;
} // namespace

ApplicationFolderWatcher::ApplicationFolderWatcher(QStringList dataDirectories,
                                                   std::function<void()> onChange)
    : m_dataDirectories(std::move(dataDirectories)), m_onChange(std::move(onChange)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    QObject::connect(&m_settle, &QTimer::timeout, [this] { m_onChange(); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, [this] {
        // New subfolders are watched too, and a folder removed and made again is watched anew.
        watchFolders();
        // Starting again resets the 250 ms wait: changes at 0, 100 and 200 ms give one call at 450
        // ms.
        m_settle.start();
    });
    watchFolders();
}

void ApplicationFolderWatcher::watchFolders() {
    QStringList folders;
    for (const QString& data : m_dataDirectories) {
        const QString applications = QDir::cleanPath(data + "/applications");
        if (!QDir(applications).exists()) {
            // Its parent tells when it is made.
            if (QDir(data).exists())
                folders << QDir::cleanPath(data);
            continue;
        }
        folders << applications;
        QDirIterator it(applications, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
    }
    // Qt takes a deleted folder off this list by itself, so one made again counts as added.
    const QStringList watched = m_watcher.directories();
    QStringList added;
    QStringList dropped;
    for (const QString& folder : folders) {
        if (!watched.contains(folder))
            added << folder;
    }
    for (const QString& folder : watched) {
        if (!folders.contains(folder))
            dropped << folder;
    }
    // Qt warns when handed an empty list.
    if (!dropped.isEmpty())
        m_watcher.removePaths(dropped);
    if (!added.isEmpty())
        m_watcher.addPaths(added);
}

} // namespace orbel::platform::linuxbackend
