#pragma once

#include "Scheduler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace orbel::platform {

// What a helper program left behind.
struct ProcessOutput {
    // False when the program could not be started at all.
    bool started = false;
    // True when it was killed at its deadline.
    bool timedOut = false;
    int exitCode = -1;
    QByteArray standardOutput;
};

// Helper programs run as child processes.
class Processes {
public:
    virtual ~Processes() = default;

    // Runs the program (looked up on PATH) with the arguments, its standard output captured and
    // its standard error discarded. A program still running at the deadline is killed. The output
    // arrives on the main thread.
    virtual void run(const QString& program, const QStringList& arguments, Duration deadline,
                     std::function<void(ProcessOutput)> done) = 0;
};

} // namespace orbel::platform
