/*
 * Recognises which processes belong to which installed application. Desktop entries are reduced to
 * signatures by appSignature, while a /proc-like folder and the X11 client list supply facts about
 * processes and their windows. Both directions rest on matchRank: identifyProcess goes from a
 * process to its application, matchingProcesses from an application to its processes. The window
 * hints and the launcher's desktop file are read by separate functions, so a caller has to copy
 * them into ProcessFacts before matching if those rules are to count.
 */
#include "RunningApps.h"

#include "X11Atoms.h"

#include "DesktopEntry.h"
#include "X11Connection.h"
#include "XcbReply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>
#include <set>

namespace orbel::platform::linuxbackend {

namespace {

// Programs that run other programs: matching on them would take every script for the app.
bool isInterpreterOrLauncher(const QString& program) {
    static const QRegularExpression pattern(
        "^(env|sh|bash|dash|zsh|fish|ksh|python[0-9.]*|perl[0-9.]*|ruby[0-9.]*|node|nodejs|java|gjs|"
        "mono|wine[0-9]*|flatpak|snap|exec|nohup|sudo|pkexec|electron[0-9]*|busybox)$");
    // Only the file name is tested, against the whole pattern: "/usr/bin/python3.11" is an
    // interpreter, "pythonista" is not.
    return pattern.match(QFileInfo(program).fileName()).hasMatch();
}

QString canonicalProgram(const QString& program) {
    if (program.isEmpty())
        return {};
    // A bare name is looked up on PATH. Links are then resolved, because the result is compared
    // with the resolved `exe` link of a process.
    const QString found = QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    return QFileInfo(found).canonicalFilePath();
}

void addProgram(AppSignature& signature, const QString& program) {
    if (program.isEmpty() || isInterpreterOrLauncher(program))
        return;
    // The name is kept even when the program is not found below, which leaves matchRank its file
    // name rule.
    const QString name = QFileInfo(program).fileName();
    if (!signature.programNames.contains(name))
        signature.programNames << name;
    const QString path = canonicalProgram(program);
    // Tested again after links are resolved: an application's own name may be a link to an
    // interpreter, whose path would match every script it runs.
    if (!path.isEmpty() && !isInterpreterOrLauncher(path) && !signature.executables.contains(path))
        signature.executables << path;
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    // An unreadable file looks the same as an empty one to the callers.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString readText(const QString& path) {
    return QString::fromUtf8(readBytes(path));
}

// The value of one variable in a NUL-separated environment block; nullopt when it is not set.
std::optional<QString> environmentValue(const QByteArray& environ, const QByteArray& name) {
    // The '=' belongs to the prefix, or GIO_LAUNCHED_DESKTOP_FILE would also match the entry of
    // GIO_LAUNCHED_DESKTOP_FILE_PID.
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : environ.split('\0')) {
        if (entry.startsWith(prefix))
            return QString::fromLocal8Bit(entry.mid(prefix.size()));
    }
    return std::nullopt;
}

// "…/app-flatpak-org.example.App-12345.scope" → "org.example.App".
QString flatpakIdFromCgroup(const QString& cgroup) {
    // The id may hold hyphens itself: only a number directly before ".scope" ends it, so
    // "app-flatpak-org.example.My-App-12.scope" gives "org.example.My-App".
    static const QRegularExpression pattern("app-flatpak-([^/\\s]+?)-[0-9]+\\.scope");
    const auto match = pattern.match(cgroup);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Window classes, application ids and the launched desktop file stay empty here, since the
// folder's files read below do not tell them.
std::optional<ProcessFacts> readProcessFolder(const QString& folder, qint64 pid) {
    // "pid (comm) state ppid … starttime …": the name may hold spaces and parentheses, so
    // the fields are counted after its last closing parenthesis.
    const QString stat = readText(folder + "/stat");
    const qsizetype close = stat.lastIndexOf(')');
    // Also the way out for a process that ended meanwhile, whose `stat` reads as empty.
    if (close < 0)
        return std::nullopt;
    const QStringList fields = stat.mid(close + 1).split(' ', Qt::SkipEmptyParts);
    // The list starts at field 3, the state, so field n stands at index n - 3: 4 gives 1 and 22
    // gives 19.
    constexpr int kParentIndex = 1;     // field 4
    constexpr int kStartTimeIndex = 19; // field 22
    if (fields.size() <= kStartTimeIndex)
        return std::nullopt;
    ProcessFacts facts;
    facts.pid = pid;
    facts.parentPid = fields[kParentIndex].toLongLong();
    facts.startTime = fields[kStartTimeIndex];
    // Empty when the link cannot be resolved; matchRank then skips its rule for paths.
    facts.executable = QFileInfo(folder + "/exe").canonicalFilePath();
    // A process that has ended but not been reaped shows no command line, only its short name.
    const QByteArray command = readBytes(folder + "/cmdline").split('\0').value(0);
    // From the first opening to the last closing parenthesis, so "12 (a (b)) S" gives "a (b)".
    const qsizetype open = stat.indexOf('(');
    facts.commandName = command.isEmpty() ? stat.mid(open + 1, close - open - 1)
                                          : QFileInfo(QString::fromLocal8Bit(command)).fileName();
    facts.flatpakId = flatpakIdFromCgroup(readText(folder + "/cgroup"));
    return facts;
}

QStringList stringsOf(const char* value, int length) {
    QStringList strings;
    // WM_CLASS ends each of its strings with a NUL: "xterm\0XTerm\0" splits into three parts, the
    // last one empty and dropped.
    for (const QByteArray& part : QByteArray(value, length).split('\0')) {
        if (!part.isEmpty())
            strings << QString::fromUtf8(part);
    }
    return strings;
}

QStringList stringProperty(X11Connection& x11, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    if (property == XCB_ATOM_NONE)
        return {};
    // The length counts units of four bytes, so at most 1024 bytes are read and a longer value is
    // cut.
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            x11.connection(), xcb_get_property(x11.connection(), 0, window, property, type, 0, 256), nullptr),
        &std::free);
    // No reply means the request failed, as when the window has just closed; type NONE means the
    // property is not set.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return stringsOf(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     xcb_get_property_value_length(reply.get()));
}

xcb_atom_t gtkApplicationIdAtom(X11Connection& x11) {
    static xcb_atom_t atom = XCB_ATOM_NONE;
    // Only a found atom is remembered. While there is none, each call asks again, so one created
    // later is still noticed.
    if (atom == XCB_ATOM_NONE)
        atom = internAtom(x11.connection(), "_GTK_APPLICATION_ID", true);
    return atom;
}

} // namespace

AppSignature appSignature(const QString& identity, const DesktopEntry* entry) {
    AppSignature signature;
    signature.identity = identity;
    // Without an entry only the identity is left to match by, through window application ids and
    // class names.
    if (!entry)
        return signature;
    signature.startupWMClass = entry->string("StartupWMClass");
    signature.flatpakId = entry->string("X-Flatpak");
    std::vector<QStringList> commands;
    // Only the first word of the first command counts. If that is a launcher such as `env`,
    // addProgram drops it and TryExec may still name the program.
    if (entry->expandExec({}, {}, &commands) && !commands.empty() && !commands.front().isEmpty())
        addProgram(signature, commands.front().front());
    addProgram(signature, entry->string("TryExec"));
    return signature;
}

std::optional<int> matchRank(const AppSignature& signature, const ProcessFacts& process) {
    if (process.applicationIds.contains(signature.identity))
        return 0;
    // A declared class is compared exactly and rules out the guess from the identity; a mismatch
    // goes on to the later rules.
    if (!signature.startupWMClass.isEmpty()) {
        if (process.windowClasses.contains(signature.startupWMClass))
            return 1;
    } else {
        // Without a declared class, toolkits name the class after the id or its last part.
        const QString lastPart = signature.identity.section('.', -1);
        for (const QString& windowClass : process.windowClasses) {
            if (windowClass.compare(signature.identity, Qt::CaseInsensitive) == 0 ||
                windowClass.compare(lastPart, Qt::CaseInsensitive) == 0)
                return 1;
        }
    }
    // Two empty ids would compare equal and claim every process outside Flatpak.
    if (!signature.flatpakId.isEmpty() && process.flatpakId == signature.flatpakId)
        return 2;
    if (!process.executable.isEmpty() && signature.executables.contains(process.executable))
        return 3;
    const QString executableName = QFileInfo(process.executable).fileName();
    for (const QString& name : signature.programNames) {
        if (name == process.commandName || name == executableName)
            return 4;
    }
    return std::nullopt;
}

bool matchesApplication(const AppSignature& signature, const ProcessFacts& process) {
    return matchRank(signature, process).has_value();
}

std::optional<std::size_t> identifyProcess(const std::vector<InstalledApplication>& installed,
                                           const ProcessFacts& process) {
    if (!process.launchedDesktopFile.isEmpty()) {
        const QString launched = QFileInfo(process.launchedDesktopFile).canonicalFilePath();
        for (std::size_t i = 0; i < installed.size(); ++i) {
            // An empty path must not match, since an entry whose file is gone resolves to an empty
            // path too.
            if (!launched.isEmpty() && QFileInfo(installed[i].path).canonicalFilePath() == launched)
                return i;
        }
    }
    std::optional<std::size_t> best;
    int bestRank = 0;
    for (std::size_t i = 0; i < installed.size(); ++i) {
        const auto rank = matchRank(installed[i].signature, process);
        // Strictly less, so the earlier entry wins a tie: ranks 3, 1, 1 choose the second entry.
        if (rank && (!best || *rank < bestRank)) {
            best = i;
            bestRank = *rank;
        }
    }
    return best;
}

std::optional<ProcessFacts> readProcess(const QString& procRoot, qint64 pid) {
    return readProcessFolder(procRoot + "/" + QString::number(pid), pid);
}

QString launchedDesktopFile(const QString& procRoot, qint64 pid) {
    const QByteArray environ = readBytes(procRoot + "/" + QString::number(pid) + "/environ");
    // GIO names the process it launched; its children inherit the variables unchanged.
    if (const auto file = environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE")) {
        const auto launched = environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID");
        // A different pid means the variable was inherited. The answer is then empty, without
        // trying the BAMF variable, which may be just as inherited.
        if (!launched || launched->toLongLong() == pid)
            return *file;
        return {};
    }
    return environmentValue(environ, "BAMF_DESKTOP_FILE_HINTS").value_or(QString());
}

std::vector<ProcessFacts> readProcesses(const QString& procRoot, uid_t uid) {
    std::vector<ProcessFacts> processes;
    const QDir root(procRoot);
    for (const QFileInfo& folder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = folder.fileName().toLongLong(&numeric);
        if (!numeric || pid <= 0 || folder.ownerId() != uid)
            continue;
        // A process can end between the listing and this read; it is left out.
        if (auto facts = readProcessFolder(folder.filePath(), pid))
            processes.push_back(std::move(*facts));
    }
    return processes;
}

std::vector<qint64> matchingProcesses(const AppSignature& signature,
                                      const std::vector<ProcessFacts>& processes) {
    std::map<qint64, qint64> parents;
    std::set<qint64> matched;
    for (const ProcessFacts& process : processes) {
        // Every process is recorded, not just the matches, because the chain between two matches
        // may pass through others such as a shell.
        parents[process.pid] = process.parentPid;
        if (matchesApplication(signature, process))
            matched.insert(process.pid);
    }
    std::vector<qint64> result;
    for (qint64 pid : matched) {
        bool helper = false;
        std::set<qint64> seen{pid};
        // Climbs until the parent is 1 or less or is not in the list. With 30 started by 20, 20 by
        // 10 and 10 by 1, and 10 and 30 matching, 30 reaches 10 and is dropped while 10 stays.
        for (auto it = parents.find(pid); it != parents.end() && it->second > 1;
             it = parents.find(it->second)) {
            // Ends the climb if the recorded parents form a loop, which would otherwise never
            // finish.
            if (!seen.insert(it->second).second)
                break;
            if (matched.count(it->second)) {
                helper = true;
                break;
            }
        }
        if (!helper)
            result.push_back(pid);
    }
    return result;
}

// Adds to what `into` already holds: names are kept once, but the window is appended each time.
void addWindowHints(X11Connection& x11, quint32 window, ProcessWindows& into) {
    into.windows.push_back(window);
    for (const QString& name : stringProperty(x11, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        if (!into.classes.contains(name))
            into.classes << name;
    }
    const xcb_atom_t gtkId = gtkApplicationIdAtom(x11);
    for (const QString& id : stringProperty(x11, window, gtkId, x11.ewmh()->UTF8_STRING)) {
        if (!into.applicationIds.contains(id))
            into.applicationIds << id;
    }
}

std::map<qint64, ProcessWindows> windowsByProcess(X11Connection& x11) {
    std::map<qint64, ProcessWindows> result;
    for (xcb_window_t window : x11.clientStacking()) {
        // Windows that give no pid are left out; the first window of a process creates its entry.
        if (const auto pid = x11.windowPid(window))
            addWindowHints(x11, window, result[*pid]);
    }
    return result;
}

void requestClose(X11Connection& x11, quint32 window) {
    xcb_ewmh_request_close_window(x11.ewmh(), x11.screenNumber(), window, XCB_CURRENT_TIME,
                                  XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    // XCB buffers requests, so without the flush this one could wait unsent. The window may still
    // be open on return.
    xcb_flush(x11.connection());
}

} // namespace orbel::platform::linuxbackend
