#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

#include <sys/types.h>

namespace orbel::platform::linuxbackend {

class DesktopEntry;
class X11Connection;

// How an installed application's processes are recognised, from its desktop entry.
struct AppSignature {
    QString identity;
    QString startupWMClass;
    QString flatpakId;
    // Canonical paths of the programs it runs; interpreters and launchers are left out, since
    // every script they run would look like the application.
    QStringList executables;
    // The file names of those programs as the entry writes them, for processes started through
    // a link or wrapper of another name, or from a folder that is not on our PATH.
    QStringList programNames{};
};

// One process of this user, with the class hints of the windows it shows.
struct ProcessFacts {
    qint64 pid = 0;
    qint64 parentPid = 0;
    // Tells a process from a later one that reuses its number.
    QString startTime;
    QString executable;
    QString flatpakId;
    // WM_CLASS instance and class names of its windows.
    QStringList windowClasses;
    // GTK application ids of its windows.
    QStringList applicationIds;
    // The file name of the command it was started as (else the kernel's short name).
    QString commandName{};
    // The desktop entry the launcher started it from, when the launcher said so.
    QString launchedDesktopFile{};
};

// The signature of the application with that identity; `entry` may be absent (not installed).
AppSignature appSignature(const QString& identity, const DesktopEntry* entry);

// How surely the process belongs to the application, by the first rule that applies (lower is
// surer): window application id, class hint, Flatpak id, the program it runs, then the program's
// file name. Nullopt when none applies.
std::optional<int> matchRank(const AppSignature& signature, const ProcessFacts& process);
bool matchesApplication(const AppSignature& signature, const ProcessFacts& process);

// An installed application, as processes are matched against it.
struct InstalledApplication {
    QString path;
    QString name;
    AppSignature signature;
};

// The installed application the process is: the one its launcher named, else the one the surest
// rule of matchRank finds (the earlier in the list on a tie); nullopt when none is found.
std::optional<std::size_t> identifyProcess(const std::vector<InstalledApplication>& installed,
                                           const ProcessFacts& process);

// The processes of `uid` below a /proc-like folder; kernel threads and vanished ones are skipped.
std::vector<ProcessFacts> readProcesses(const QString& procRoot, uid_t uid);
std::optional<ProcessFacts> readProcess(const QString& procRoot, qint64 pid);
// The desktop file a launcher named in the process's environment (GIO_LAUNCHED_DESKTOP_FILE, else
// BAMF_DESKTOP_FILE_HINTS); empty when none is named or the name was inherited from the process
// the launcher really started.
QString launchedDesktopFile(const QString& procRoot, qint64 pid);

// The matching processes, one per family: a match whose parent chain holds another match is
// a helper of that one (browsers, editors with worker processes).
std::vector<qint64> matchingProcesses(const AppSignature& signature,
                                      const std::vector<ProcessFacts>& processes);

// The managed windows of each process with their class hints, from the window manager's
// client list.
struct ProcessWindows {
    QList<quint32> windows;
    QStringList classes;
    QStringList applicationIds;
};
std::map<qint64, ProcessWindows> windowsByProcess(X11Connection& x11);
// The class hints and application ids of one window.
void addWindowHints(X11Connection& x11, quint32 window, ProcessWindows& into);

// Asks the window manager to close the window, as its close button would.
void requestClose(X11Connection& x11, quint32 window);

} // namespace orbel::platform::linuxbackend
