#pragma once

#include <QDir>
#include <QFile>
#include <QHash>

#include <ctime>

namespace orbel::bench {

// CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// CPU time every thread of another process has used, in milliseconds, read from the scheduler's
// own nanosecond counts (/proc's ticks are 10 ms, too coarse for one keystroke).
inline double processCpuMs(qint64 pid) {
    double sum = 0;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + "/schedstat");
        if (schedstat.open(QIODevice::ReadOnly))
            sum += schedstat.readAll().split(' ').front().toDouble() / 1e6;
    }
    return sum;
}

// CPU time of each thread of another process, in milliseconds, by thread id, with the thread's
// name (its main thread is named "main").
struct ThreadCpu {
    QString name;
    double ms = 0;
};
inline QHash<qint64, ThreadCpu> threadsCpuMs(qint64 pid) {
    QHash<qint64, ThreadCpu> threads;
    const QDir tasks(QString("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + "/schedstat");
        QFile comm(tasks.filePath(task) + "/comm");
        if (!schedstat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const qint64 tid = task.toLongLong();
        threads.insert(tid, {tid == pid ? QString("main") : QString::fromUtf8(comm.readAll()).trimmed(),
                             schedstat.readAll().split(' ').front().toDouble() / 1e6});
    }
    return threads;
}

} // namespace orbel::bench
