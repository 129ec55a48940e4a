#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace orbel::halvex {

// A process that holds files open on a volume.
struct Blocker {
    qint32 pid = 0;
    QString command;
    int files = 0;

    bool operator==(const Blocker&) const = default;
};

// The processes in lsof's field output ("-F pcn"), most open files first, without our own.
std::vector<Blocker> parseLsofOutput(const QByteArray& output, qint64 ownPid);

// What the refusal alert says and offers.
struct EjectAlert {
    QString message;
    QString informative;
    // The first one quits the offered applications and tries again, when any are offered.
    QStringList buttons;
};

struct BlockerLine {
    // The application's name, else the process's command.
    QString name;
    int files = 0;
};

// The system's disk service did not answer: nothing is known of who uses the disk.
EjectAlert serviceAlert(const QString& volumeName);

// `shown` in blocker order (at most the first eight are listed); `quittable` the names of the
// applications offered to quit; `error` the system's reason, told only when no blocker is known.
EjectAlert ejectAlert(const QString& volumeName, const std::vector<BlockerLine>& shown,
                      const QStringList& quittable, const QString& error);

} // namespace orbel::halvex
