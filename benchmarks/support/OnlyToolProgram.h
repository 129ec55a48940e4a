#pragma once

#include "ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace orbel::bench {

// Starts the real program in a scratch home with only `tool` switched on and the first launch
// behind it (no settings window). False when it did not start.
inline bool startWithOnlyTool(QProcess& program, const QString& executable, const QTemporaryDir& home,
                              const QString& tool) {
    useScratchHome(home);
    QString entries = "<key>hasLaunched</key><true/>";
    for (const char* id : {"vistrel", "ambrix", "spaces", "awake", "halvex", "newfile", "colorpicker",
                           "browser", "windows", "presentation"}) {
        if (tool != id)
            entries += QString("<key>enabled.%1</key><false/>").arg(id);
    }
    const QString folder = home.path() + "/.config/tavrin-orbel/";
    QDir().mkpath(folder);
    QFile file(folder + "br.com.tavrin.orbel.plist");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
                "</dict></plist>\n")
                   .toUtf8());
    file.close();
    program.setProgram(executable);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start();
    return program.waitForStarted(5000);
}

// Asks the process to end, then ends it.
inline void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(1000);
}

} // namespace orbel::bench
