#pragma once

#include "QuietSpawn.h"

#include <QProcess>
#include <QString>

#include <sys/types.h>

#include <string>
#include <vector>

namespace orbel::bench {

// Flameshot as a daily user has it, for measuring beside ours: its daemon already running (on
// a session bus of its own) in a scratch home whose settings leave out the first-run texts and
// the tray icon, asked for its capture overlay with `flameshot gui`.
class FlameshotPeer {
public:
    static bool installed();

    explicit FlameshotPeer(const QString& home);
    ~FlameshotPeer();
    FlameshotPeer(const FlameshotPeer&) = delete;
    FlameshotPeer& operator=(const FlameshotPeer&) = delete;

    // The bus and the daemon, up and idle; an empty string, else what went wrong.
    QString start();
    // Runs `flameshot gui` (from any thread); its process id, or -1.
    pid_t requestCapture();
    // Waits for a `flameshot gui` to end, and ends it when it does not.
    static void reap(pid_t process);

private:
    bool waitUntilIdle();

    QString m_home;
    QProcess m_bus;
    QProcess m_daemon;
    QuietSpawn m_spawn;
};

} // namespace orbel::bench
