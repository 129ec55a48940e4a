// lsof's field output ("-F pcn"): the processes that keep a volume from ejecting.
#include "FuzzTarget.h"

#include "HalvexKit/EjectBlockers.h"

#include <QSet>

#include <map>

using orbel::halvex::Blocker;

namespace {
constexpr qint64 kOwnPid = 4242;

// What each process set of the output says: the commands given after its 'p' line.
std::map<qint32, QSet<QString>> commandsByProcess(const QByteArray& output) {
    std::map<qint32, QSet<QString>> commands;
    std::optional<qint32> pid;
    for (const QString& line : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.front() == u'p') {
            bool ok = false;
            const qint32 value = line.mid(1).toInt(&ok);
            pid = ok ? std::optional(value) : std::nullopt;
            if (pid)
                commands[*pid];
        } else if (line.front() == u'c' && pid) {
            commands[*pid].insert(line.mid(1));
        }
    }
    return commands;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray output = orbel::fuzz::bytesOf(data, size);
    const std::vector<Blocker> blockers = orbel::halvex::parseLsofOutput(output, kOwnPid);
    const auto commands = commandsByProcess(output);
    QSet<qint32> seen;
    for (std::size_t i = 0; i < blockers.size(); ++i) {
        const Blocker& blocker = blockers[i];
        // Real processes other than ours, each once, holding files, most files first.
        FUZZ_CHECK(blocker.pid > 0 && blocker.pid != kOwnPid);
        FUZZ_CHECK(!seen.contains(blocker.pid));
        seen.insert(blocker.pid);
        FUZZ_CHECK(blocker.files > 0);
        FUZZ_CHECK(i == 0 || blockers[i - 1].files >= blocker.files);
        // A process is named by its own command line, never by the one listed before it.
        const auto own = commands.find(blocker.pid);
        FUZZ_CHECK(own != commands.end());
        FUZZ_CHECK(blocker.command.isEmpty() || own->second.contains(blocker.command));
    }
    return 0;
}
