/*
 * Turns lsof's field output into a ranked list of processes and builds the texts and buttons of
 * the alerts shown when a disk cannot be ejected. The functions work on their arguments alone and
 * keep no state between calls. Button order matters: the first carries the action only when
 * applications are offered, and is a plain OK otherwise.
 */
#include "EjectBlockers.h"

#include <algorithm>
#include <map>

namespace orbel::halvex {

namespace {
constexpr int kListedBlockers = 8;

// Gives 0 for text that is not a number, and the parser then ignores the files that follow until
// the next process.
qint32 processId(const QString& text) {
    // QString's reading forgives spaces around the number; lsof never writes them.
    if (text.trimmed() != text)
        return 0;
    bool ok = false;
    const qint32 pid = text.toInt(&ok, 10);
    return ok ? pid : 0;
}
} // namespace

std::vector<Blocker> parseLsofOutput(const QByteArray& output, qint64 ownPid) {
    // The 'p' and 'c' lines set the process for the 'n' lines after them: p812, cfoo, n/a, n/b
    // gives pid 812, command foo, 2 files. A pid that comes again adds to its first entry.
    qint32 pid = 0;
    QString command;
    std::map<qint32, Blocker> table;
    for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
        const QChar tag = line.front();
        const QString value = line.mid(1);
        if (tag == 'p') {
            pid = processId(value);
            // A process set without a 'c' line has no command: never the one of the set before.
            command.clear();
        } else if (tag == 'c') {
            command = value;
        } else if (tag == 'n' && pid > 0 && pid != ownPid) {
            auto [entry, made] = table.try_emplace(pid, Blocker{pid, command, 0});
            ++entry->second.files;
        }
    }
    std::vector<Blocker> blockers;
    for (auto& [_, blocker] : table)
        blockers.push_back(std::move(blocker));
    // The map yields ascending pids and the sort is stable, so processes with equal counts stay in
    // pid order.
    std::stable_sort(blockers.begin(), blockers.end(),
                     [](const Blocker& a, const Blocker& b) { return a.files > b.files; });
    return blockers;
}

EjectAlert serviceAlert(const QString& volumeName) {
    return {"Não deu para ejetar " + volumeName,
            "O serviço de discos do sistema (udisks2) não está respondendo. O disco continua montado: "
            "tente de novo daqui a pouco.",
            {"OK"}};
}

EjectAlert ejectAlert(const QString& volumeName, const std::vector<BlockerLine>& shown,
                      const QStringList& quittable, const QString& error) {
    EjectAlert alert;
    alert.message = "Não deu para ejetar " + volumeName;
    if (shown.empty()) {
        alert.informative =
            "Algum app está usando o disco, mas o sistema não disse qual (pode ser do sistema, "
            "como o indexador de arquivos ou um backup). Feche o que estiver usando arquivos "
            "dele e tente de novo.\n\n" +
            error;
    } else {
        QStringList lines;
        for (std::size_t i = 0; i < shown.size() && i < std::size_t(kListedBlockers); ++i) {
            // One argument fills both %3 places: 1 gives "arquivo aberto", 2 gives "arquivos
            // abertos".
            const QString plural = shown[i].files == 1 ? "" : "s";
            lines
                << QString("• %1 — %2 arquivo%3 aberto%3").arg(shown[i].name).arg(shown[i].files).arg(plural);
        }
        alert.informative = "Estão usando arquivos dele:\n\n" + lines.join('\n');
    }
    if (quittable.size() == 1)
        alert.buttons = {"Fechar o " + quittable.front() + " e ejetar", "Cancelar"};
    else if (quittable.size() > 1)
        alert.buttons = {QString("Fechar os %1 apps e ejetar").arg(quittable.size()), "Cancelar"};
    else
        alert.buttons = {"OK"};
    return alert;
}

} // namespace orbel::halvex
