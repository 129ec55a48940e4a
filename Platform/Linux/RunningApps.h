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
};

// The signature of the application with that identity; `entry` may be absent (not installed).
AppSignature appSignature(const QString& identity, const DesktopEntry* entry);

// Whether the process belongs to the application, by the first rule that applies: window
// application id or class hint, Flatpak id, then the program it runs.
bool matchesApplication(const AppSignature& signature, const ProcessFacts& process);

// The processes of `uid` below a /proc-like folder; kernel threads and vanished ones are skipped.
std::vector<ProcessFacts> readProcesses(const QString& procRoot, uid_t uid);
std::optional<ProcessFacts> readProcess(const QString& procRoot, qint64 pid);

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

// Asks the window manager to close the window, as its close button would.
void requestClose(X11Connection& x11, quint32 window);

} // namespace orbel::platform::linuxbackend
