/*
 * Starts a new gpick process for each pick, with home, config and data directories under the
 * scratch home instead of the user's own; the caller passes each process id to end().
 */
#include "GpickPeer.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <signal.h>
#include <sys/wait.h>

namespace orbel::bench {

bool GpickPeer::installed() {
    return !QStandardPaths::findExecutable("gpick").isEmpty();
}

GpickPeer::GpickPeer(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home);
    environment.insert("XDG_CONFIG_HOME", home + "/.config");
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    m_spawn.setEnvironment(environment);
}

pid_t GpickPeer::requestPick() {
    return m_spawn.spawn({"gpick", "-p"});
}

// Ids of zero or below are skipped, because kill() would take them as groups of processes.
void GpickPeer::end(pid_t process) {
    if (process <= 0)
        return;
    kill(process, SIGTERM);
    waitpid(process, nullptr, 0);
}

} // namespace orbel::bench
