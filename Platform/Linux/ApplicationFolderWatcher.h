#pragma once

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace orbel::platform::linuxbackend {

// Tells when desktop entries may have come or gone: a change in a data folder's "applications"
// folder (or one below it), or such a folder appearing. A burst of changes, as a package
// installation makes, is told once.
class ApplicationFolderWatcher {
public:
    ApplicationFolderWatcher(QStringList dataDirectories, std::function<void()> onChange);

private:
    void watchFolders();

    QStringList m_dataDirectories;
    std::function<void()> m_onChange;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace orbel::platform::linuxbackend
