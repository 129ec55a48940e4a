/*
 * Works out what a running process costs from its text files under /proc. measureIdle counts
 * context switches per process, runs our event loop for the interval, counts again and turns the
 * difference into a rate; waitUntilQuiet compares CPU ticks in the same way every tenth of a
 * second. A file that cannot be opened reads as empty, which reaches the callers as -1 or an empty
 * map.
 */
#include "ProcessCost.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QtGlobal>

namespace orbel::bench {

namespace {
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The number after `field` in a /proc status text; -1 without it.
long long statusField(const QByteArray& status, const QByteArray& field) {
    // The newline ties the match to a line's start, so "voluntary_ctxt_switches:" is not found
    // inside "nonvoluntary_ctxt_switches:".
    const qsizetype at = status.indexOf("\n" + field);
    if (at < 0)
        return -1;
    const qsizetype start = at + field.size() + 1;
    // From "VmRSS:   2048 kB" the trimmed rest is "2048 kB" and its first word gives 2048, which
    // residentMb reports as 2 MB.
    return status.mid(start, status.indexOf('\n', start) - start).trimmed().split(' ').value(0).toLongLong();
}
} // namespace

double residentMb(pid_t pid) {
    const long long kilobytes = statusField(readAll(QString("/proc/%1/status").arg(pid)), "VmRSS:");
    return kilobytes < 0 ? -1 : double(kilobytes) / 1024;
}

std::map<pid_t, long long> contextSwitches(pid_t pid) {
    const QString tasks = QString("/proc/%1/task").arg(pid);
    std::map<pid_t, long long> switches;
    for (const QString& thread : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readAll(tasks + "/" + thread + "/status");
        switches[pid_t(thread.toInt())] = std::max(0LL, statusField(status, "voluntary_ctxt_switches:")) +
                                          std::max(0LL, statusField(status, "nonvoluntary_ctxt_switches:"));
    }
    return switches;
}

long long cpuTicks(pid_t pid) {
    const QByteArray line = readAll(QString("/proc/%1/stat").arg(pid));
    // The fields after the command name, which may hold spaces, are counted from its ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 0 here is the state, the third field of the file, so 11 and 12 are its 14th and 15th:
    // user and system time.
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

std::vector<ProcessCost> measureIdle(const std::vector<pid_t>& processes, double seconds) {
    std::vector<std::map<pid_t, long long>> before;
    for (pid_t pid : processes)
        before.push_back(contextSwitches(pid));
    runOurLoopFor(seconds);
    std::vector<ProcessCost> costs;
    for (std::size_t i = 0; i < processes.size(); ++i) {
        const std::map<pid_t, long long> after = contextSwitches(processes[i]);
        ProcessCost cost;
        if (!before[i].empty() && !after.empty()) {
            long long switches = 0;
            for (const auto& [thread, count] : after) {
                const auto started = before[i].find(thread);
                // A thread born during the interval has no earlier count, so all its switches
                // count. Going from 40 to 100 over 5 seconds gives 12 a second.
                switches += count - (started == before[i].end() ? 0 : started->second);
            }
            cost.residentMb = residentMb(processes[i]);
            cost.wakeUpsPerSecond = double(switches) / seconds;
        }
        costs.push_back(cost);
    }
    return costs;
}

void runOurLoopFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitUntilQuiet(pid_t pid, double seconds) {
    long long last = cpuTicks(pid);
    int quietChecks = 0;
    // Five equal readings in a row are needed, so with `seconds` below 0.5 the answer is false.
    for (int check = 0; check < int(seconds * 10); ++check) {
        runOurLoopFor(0.1);
        const long long now = cpuTicks(pid);
        if (now < 0)
            return false;
        quietChecks = now == last ? quietChecks + 1 : 0;
        last = now;
        if (quietChecks == 5)
            return true;
    }
    return false;
}

double idleSeconds(double fallback) {
    bool ok = false;
    const double seconds = qEnvironmentVariable("ORBEL_BENCH_IDLE_SECONDS").toDouble(&ok);
    return ok && seconds > 0 ? seconds : fallback;
}

} // namespace orbel::bench
