/*
 * Runs a program without blocking and hands its output to a callback through Qt's event loop. A
 * missing program, a failed start and an exit, forced or not, all go through one finish closure,
 * which reports once and disposes of the process. The handlers share their state as properties on
 * the QProcess.
 */
#include "LinuxProcesses.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace orbel::platform::linuxbackend {

void LinuxProcesses::run(const QString& program, const QStringList& arguments, Duration deadline,
                         std::function<void(ProcessOutput)> done) {
    const QString executable = QStandardPaths::findExecutable(program);
    auto* process = new QProcess;
    // Each handler gets its own copy of this closure, so the flag has to live on the process they
    // share. deleteLater is needed because finish can run inside one of the process's own signals.
    auto finish = [process, done = std::move(done)](ProcessOutput output) {
        // Once: a process that fails to start may report an error and nothing else.
        if (process->property("orbelFinished").toBool())
            return;
        process->setProperty("orbelFinished", true);
        process->deleteLater();
        done(std::move(output));
    };
    if (executable.isEmpty()) {
        // Deferred to the event loop, so here done runs only after run has returned.
        QTimer::singleShot(0, process, [finish] { finish({}); });
        return;
    }
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int exitCode, QProcess::ExitStatus) {
                         ProcessOutput output;
                         output.started = true;
                         output.timedOut = process->property("orbelKilled").toBool();
                         output.exitCode = exitCode;
                         output.standardOutput = process->readAllStandardOutput();
                         finish(std::move(output));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, finish](QProcess::ProcessError error) {
                         // Other errors are left alone: a killed program also reports a crash, and
                         // its finished signal delivers the result.
                         if (error == QProcess::FailedToStart)
                             finish({});
                     });
    // A program stuck in the kernel (a dead network mount) may ignore a polite request: kill it.
    auto* watchdog = new QTimer(process);
    watchdog->setSingleShot(true);
    QObject::connect(watchdog, &QTimer::timeout, process, [process] {
        // Set before the kill, so that the finished handler reads it and reports timedOut.
        process->setProperty("orbelKilled", true);
        process->kill();
    });
    // The deadline counts seconds and the timer milliseconds: 2 becomes 2000.
    watchdog->start(int(deadline.count() * 1000));
    process->start(executable, arguments, QIODevice::ReadOnly);
}

} // namespace orbel::platform::linuxbackend
