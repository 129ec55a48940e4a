/*
 * Finds, identifies, starts, activates and ends desktop applications on Linux from desktop
 * entries, MIME association files, /proc and X11 window hints. Lookups by id go through one
 * ordered scan of the data folders, where the first file with an id hides later ones. Launching
 * expands an entry's command, resolves its programs, spawns them, and reports once through the
 * main thread. Processes are matched to entries by combining /proc facts with the hints of their
 * windows. Termination and launch observers share one client list watcher, created with the first
 * of them, while folder observers have their own. Handles hold only weak references to the
 * observer tables, so they may outlive the workspace.
 */
#include "LinuxWorkspace.h"

#include "ApplicationFolderWatcher.h"
#include "ClientListWatcher.h"
#include "MainThreadPost.h"

#include "../Shared/DiskFileSystem.h"
#include "DesktopEntry.h"
#include "MimeAssociations.h"
#include "RunningApps.h"
#include "X11Connection.h"
#include "X11WindowList.h"

#include "../TextBounds.h"
#include "../Scheduler.h"
#include "../Screens.h"
#include "../Services.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <set>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orbel::platform::linuxbackend {

namespace {

// Runs a desktop helper and hands back its standard output; nullopt when it is missing, fails,
// or is still running at the deadline (then it is killed).
void runWithDeadline(const QStringList& command, int deadlineMs,
                     std::function<void(std::optional<QByteArray>)> done) {
    // The lookup comes first so that a missing helper is answered without creating a process
    // object. That answer is posted, so the caller is not called back from inside its own call.
    const QString program = QStandardPaths::findExecutable(command.front());
    if (program.isEmpty()) {
        postToMainThread([done] { done(std::nullopt); });
        return;
    }
    auto* process = new QProcess();
    // As a child of the process object, the timer is destroyed together with it.
    auto* deadline = new QTimer(process);
    deadline->setSingleShot(true);
    // The exit, a failed start and the deadline can each try to answer. This flag, shared by the
    // copies of the finish function, lets only the first one through.
    auto answered = std::make_shared<bool>(false);
    auto finish = [process, done, answered](std::optional<QByteArray> output) {
        if (*answered)
            return;
        *answered = true;
        // Cuts the process's own signals before the kill below, which would otherwise report a
        // finish or a crash back into these handlers.
        process->disconnect();
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            // Waits up to one second for the killed helper to be reaped, blocking this thread
            // meanwhile.
            process->waitForFinished(1000);
        }
        // Deletion is deferred because this code may be running inside a signal of the very object
        // being deleted. The timer can still fire until then, and the flag absorbs it.
        process->deleteLater();
        done(std::move(output));
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, finish](int code, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && code == 0)
                             finish(process->readAllStandardOutput());
                         else
                             finish(std::nullopt);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        // Only a failed start is handled here, because no finished signal follows it. A crash does
        // emit finished, with a status other than NormalExit, and is answered there.
        if (error == QProcess::FailedToStart)
            finish(std::nullopt);
    });
    QObject::connect(deadline, &QTimer::timeout, process, [finish] { finish(std::nullopt); });
    process->setProgram(program);
    process->setArguments(command.mid(1));
    // With the null device as input, a helper that tries to read gets end of file at once instead
    // of waiting for text until the deadline.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    deadline->start(deadlineMs);
}

// Starts the program on its own, without a shell. posix_spawn does not copy our address space
// as fork does, which keeps a launch from a large program quick. The child's pid, or nullopt.
std::optional<pid_t> spawnDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingDirectory) {
    // Owns the bytes that argv points into, so it is filled completely before any pointer is taken
    // and must stay unchanged until posix_spawn returns.
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    // The argument array has no length of its own; the null pointer marks its end.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray directory = QFile::encodeName(workingDirectory);
    // Changes the folder in the child only. With an empty folder no action is added and the child
    // inherits ours.
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session, so it outlives us and our terminal's signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // Unlike posix_spawnp this does no PATH search, so the program must already be resolved, as
    // start does. The call returns an error number directly, and zero means the pid was filled in.
    const int failed = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0)
        return std::nullopt;
    return pid;
}

// The outcome of one launch, which may start several programs (one per link). A program that ends
// with an error before the grace time is over failed (a wrapper such as env refusing an argument);
// one still running then, or done without an error, started.
class LaunchWatch : public std::enable_shared_from_this<LaunchWatch> {
public:
    // Instances must be owned by a shared_ptr, since watch calls shared_from_this. The report
    // function is called without a check, so it must not be empty.
    explicit LaunchWatch(std::function<void(Result)> report) : m_report(std::move(report)) {}

    // A thread reaps the child and tells the main thread how it ended.
    void watch(pid_t pid, const QString& program) {
        // The counter has no lock. The reaping threads never touch it and only post to the main
        // thread, so watch and finish belong on that thread too. A posted result then cannot bring
        // the count to zero while a loop there is still adding children.
        ++m_pending;
        // The thread holds a reference to the watch and stays until the child ends, even long
        // after the outcome was reported, so the finished child does not remain a zombie.
        std::thread([pid, program, self = shared_from_this()] {
            int status = 0;
            waitpid(pid, &status, 0);
            // A child ended by a signal has no exit code, so WEXITSTATUS is read only after
            // WIFEXITED holds, and such an end counts as a failure.
            const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const QString how = WIFEXITED(status) ? QString("com o código %1").arg(WEXITSTATUS(status))
                                                  : QString("por um sinal");
            postToMainThread([self, clean, message = QString("%1 terminou %2 ao abrir").arg(program, how)] {
                self->settle(clean ? Result::success() : Result::failure(message));
            });
        }).detach();
    }
    void settle(const Result& result) {
        if (m_done)
            return;
        // A failure decides at once, while success needs the last child. With three programs, two
        // ending with code 0 leave the count at 1 and report nothing; a third ending with code 0
        // reports success, and one ending with code 2 reports failure without waiting.
        if (!result.ok || --m_pending <= 0)
            finish(result);
    }
    // The grace time is over: whatever still runs has started.
    void finish(const Result& result) {
        if (m_done)
            return;
        // Set before the report, so a report that leads back here, or a child ending later, cannot
        // cause a second one.
        m_done = true;
        m_report(result);
    }

private:
    std::function<void(Result)> m_report;
    int m_pending = 0;
    bool m_done = false;
};

// The user's folder, then the system's, most important first; relative paths are ignored.
QStringList xdgDirectories(const char* homeVariable, const char* homeDefault, const char* systemVariable,
                           const char* systemDefault) {
    // The user's folder is put at index 0 even when its variable is unset or relative, because the
    // default replaces it. isSystemApplication and userWebBrowsers depend on that position.
    QStringList folders;
    QString home = qEnvironmentVariable(homeVariable);
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + homeDefault;
    folders << home;
    QString system = qEnvironmentVariable(systemVariable);
    if (system.isEmpty())
        system = systemDefault;
    // With both data variables unset and a home of /home/u, the result is /home/u/.local/share,
    // /usr/local/share, /usr/share; cleanPath drops the trailing slashes.
    for (const QString& folder : system.split(':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders << QDir::cleanPath(folder);
    }
    // Keeps the first occurrence of each folder, so a system list that repeats the user's folder
    // does not move it from the front.
    folders.removeDuplicates();
    return folders;
}

// Guards the text that becomes part of a MIME type and of a helper's argument. Only lower case
// passes, so callers lower the scheme first: "web+app" is accepted, while "HTTP", "1app" and "a/b"
// are refused.
bool isSafeScheme(const QString& scheme) {
    static const QRegularExpression pattern("^[a-z][a-z0-9+.-]*$");
    return pattern.match(scheme).hasMatch();
}

} // namespace

LinuxWorkspace::LinuxWorkspace(Options options) : m_options(std::move(options)) {}

QStringList LinuxWorkspace::xdgDataDirectories() {
    return xdgDirectories("XDG_DATA_HOME", "/.local/share", "XDG_DATA_DIRS", "/usr/local/share/:/usr/share/");
}

QStringList LinuxWorkspace::xdgConfigDirectories() {
    return xdgDirectories("XDG_CONFIG_HOME", "/.config", "XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<std::pair<QString, QString>> LinuxWorkspace::desktopFiles() const {
    return desktopFilesIn(m_options.dataDirectories);
}

// Returns pairs of id and path, in folder order and sorted by path within a folder. The folders
// are read anew on each call, so the result follows the disk but repeated calls cost a full scan.
std::vector<std::pair<QString, QString>> LinuxWorkspace::desktopFilesIn(const QStringList& dataDirectories) {
    std::vector<std::pair<QString, QString>> files;
    std::set<QString> seen;
    for (const QString& folder : dataDirectories) {
        const QString applications = QDir::cleanPath(folder + "/applications");
        QStringList found;
        QDirIterator it(applications, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        // The directory iterator promises no order. Sorting makes the list, and the winner when
        // two files in one folder share an id, the same on every run.
        found.sort();
        for (const QString& path : found) {
            // The path below the applications folder goes into the identity, not just the file
            // name, so an entry's subfolder is taken into account.
            const QString relative = QDir(applications).relativeFilePath(path);
            const QString fileId = desktopFileIdentity(relative) + ".desktop";
            // The insert succeeds only the first time an id appears. If both the user's folder and
            // /usr/share hold app.desktop, only the user's file is listed, and its contents decide
            // even when they hide the application.
            if (seen.insert(fileId).second)
                files.emplace_back(fileId, path);
        }
    }
    return files;
}

std::optional<QString> LinuxWorkspace::pathForDesktopFileId(const QString& fileId,
                                                            const QStringList& dataDirectories) {
    for (const auto& [id, path] : desktopFilesIn(dataDirectories)) {
        if (id == fileId)
            return path;
    }
    return std::nullopt;
}

// Checks the entry's type and its TryExec program, nothing more. An entry without TryExec passes
// even if its Exec program is gone; userWebBrowsers and start look at that program themselves.
bool LinuxWorkspace::isLaunchable(const DesktopEntry& entry) const {
    if (!entry.isApplication())
        return false;
    const QString tryExec = entry.string("TryExec");
    if (tryExec.isEmpty())
        return true;
    return QDir::isAbsolutePath(tryExec) ? QFileInfo(tryExec).isExecutable()
                                         : !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// The scheme is lowered because applicationsForMimeType compares types exactly: "HTTPS" is looked
// up as x-scheme-handler/https.
std::vector<QString> LinuxWorkspace::applicationsForScheme(const QString& scheme) const {
    return applicationsForMimeType("x-scheme-handler/" + scheme.toLower());
}

std::vector<QString> LinuxWorkspace::applicationsForContentType(const QString& mimeType) const {
    return applicationsForMimeType(mimeType.toLower());
}

std::vector<QString> LinuxWorkspace::menuApplications() const {
    std::vector<QString> paths;
    for (const auto& [id, path] : desktopFiles()) {
        const auto entry = DesktopEntry::load(path);
        // NoDisplay is tested here rather than in isLaunchable, so an application hidden from
        // menus is still offered as a handler for links and files.
        if (entry && isLaunchable(*entry) && !entry->boolean("NoDisplay"))
            paths.push_back(path);
    }
    return paths;
}

// The result keeps the order of the folder scan; it is not an order of preference among the
// associations.
std::vector<QString> LinuxWorkspace::applicationsForMimeType(const QString& mimeType) const {
    const MimeAssociations associations =
        MimeAssociations::read(mimeType, m_options.configDirectories, m_options.dataDirectories);
    std::vector<QString> paths;
    for (const auto& [id, path] : desktopFiles()) {
        // A removed association wins over both the entry's own MimeType list and an added one.
        // Testing it first also saves reading the entry.
        if (associations.removed.contains(id))
            continue;
        const auto entry = DesktopEntry::load(path);
        if (!entry || !isLaunchable(*entry))
            continue;
        if (entry->list("MimeType").contains(mimeType) || associations.added.contains(id))
            paths.push_back(path);
    }
    return paths;
}

bool LinuxWorkspace::isSystemApplication(const QString& appPath) const {
    // The path is made absolute and cleaned, but links are not followed, so an entry linked into
    // the user's folder counts by where the link lies.
    const QString clean = QDir::cleanPath(QFileInfo(appPath).absoluteFilePath());
    // The folder the desktop finds the entry in decides: only the first, $XDG_DATA_HOME's, is the
    // user's own. A system data folder may lie inside the home (a user's Flatpak exports).
    for (qsizetype i = 0; i < m_options.dataDirectories.size(); ++i) {
        // The trailing slash keeps a sibling such as applications-old from matching. With the
        // default folders, an entry in /usr/share/applications matches at index 2 and is a system
        // one.
        if (clean.startsWith(QDir::cleanPath(m_options.dataDirectories[i] + "/applications") + "/"))
            return i > 0;
    }
    // Reached by paths outside every applications folder. They count as the user's when they lie
    // under the first data folder or the home, so /home/u/Desktop/a.desktop gives false and
    // /opt/a.desktop gives true.
    const QString home = QDir::cleanPath(QDir::homePath()) + "/";
    const QString own =
        m_options.dataDirectories.isEmpty() ? home : QDir::cleanPath(m_options.dataDirectories.front()) + "/";
    return !clean.startsWith(own) && !clean.startsWith(home);
}

std::vector<QString> LinuxWorkspace::userWebBrowsers() const {
    std::vector<QString> paths;
    if (m_options.dataDirectories.isEmpty())
        return paths;
    const QString own = QDir::cleanPath(m_options.dataDirectories.front() + "/applications") + "/";
    for (const auto& [id, path] : desktopFiles()) {
        // Keeps entries from the user's own folder and leaves out this program's own entry, which
        // may be installed in that same folder.
        if (!QDir::cleanPath(path).startsWith(own) || applicationIdentity(path) == m_options.ownIdentity)
            continue;
        const auto entry = DesktopEntry::load(path);
        if (!entry || !isLaunchable(*entry))
            continue;
        const QStringList types = entry->list("MimeType");
        // An entry counts as a browser by either web scheme or by its category alone, so one that
        // declares no link types is still found.
        const bool browser = types.contains("x-scheme-handler/http") ||
                             types.contains("x-scheme-handler/https") ||
                             entry->list("Categories").contains("WebBrowser");
        std::vector<QStringList> commands;
        // The command is expanded without links, only to learn which program it would run. An
        // entry whose command cannot be expanded is left out.
        if (!browser || !entry->expandExec({}, m_options.locales, &commands) || commands.empty() ||
            commands.front().isEmpty())
            continue;
        // A browser unpacked in the home and moved or deleted leaves its entry behind.
        const QString program = commands.front().front();
        const bool exists = QDir::isAbsolutePath(program)
                                ? QFileInfo(program).isExecutable()
                                : !QStandardPaths::findExecutable(program).isEmpty();
        if (exists)
            paths.push_back(path);
    }
    return paths;
}

void LinuxWorkspace::setDefaultApplicationForScheme(const QString& scheme, const QString& appPath,
                                                    std::function<void(Result)> completion) {
    // Each outcome, including a refusal found right here, goes to the caller through the main
    // thread's queue.
    auto report = [completion](Result result) { postToMainThread([completion, result] { completion(result); }); };
    const QString lower = scheme.toLower();
    const QString fileId = QFileInfo(appPath).fileName();
    // xdg-mime takes an id; it must name this very entry, not another one found first.
    const auto found = pathForDesktopFileId(fileId, m_options.dataDirectories);
    // The id is looked up as the desktop would do it, and the file found must be the requested one
    // once links are resolved. With app.desktop in both the user's and the system folder, asking
    // for the system one is refused, since the id leads to the user's.
    if (!isSafeScheme(lower) || !found ||
        QFileInfo(*found).canonicalFilePath() != QFileInfo(appPath).canonicalFilePath()) {
        report(Result::failure(QString("%1 não é um aplicativo que o ambiente encontre").arg(appPath)));
        return;
    }
    runWithDeadline(
        {"xdg-mime", "default", fileId, "x-scheme-handler/" + lower}, m_options.processDeadlineMs,
        [report, lower](std::optional<QByteArray> output) {
            // Success means the helper exited normally with code 0. A missing helper, an error
            // code and a missed deadline all arrive here as an empty output and give the same
            // message.
            report(output ? Result::success()
                          : Result::failure(QString("xdg-mime não definiu o navegador de %1").arg(lower)));
        });
}

// Says where the entry belongs, whether or not it exists yet. The folder is the first data folder,
// so an entry installed there takes precedence over a system one with the same id.
QString LinuxWorkspace::ownApplicationPath() const {
    const QString folder = m_options.dataDirectories.isEmpty() ? QDir::homePath() + "/.local/share"
                                                               : m_options.dataDirectories.front();
    return QDir::cleanPath(folder + "/applications") + "/" + m_options.ownIdentity + ".desktop";
}

namespace {
// The program as one argument of an Exec line, inside a desktop file's string value. A plain
// path stays bare: simple launchers (xdg-open's own) split the line on spaces and keep quotes.
QString execArgument(const QString& program) {
    // The characters that force quoting. A path with none of them is returned bare.
    static const QRegularExpression reserved(R"([\s"'\\><~|&;$*?#()`])");
    QString argument = program;
    // A percent sign starts a field code in an Exec line and must be doubled. This comes before
    // the early return because the percent sign alone does not force quotes: /opt/a%b becomes
    // /opt/a%%b, unquoted.
    argument.replace("%", "%%");
    if (!argument.contains(reserved))
        return argument;
    // The backslash comes first; later in the list it would also double the backslashes put before
    // the other characters.
    for (const char* escaped : {"\\", "\"", "`", "$"})
        argument.replace(QLatin1String(escaped), QString("\\") + QLatin1String(escaped));
    // The second level of escaping: a desktop file's string value is unescaped before its quotes
    // are read. For /opt/my $app the loop gives /opt/my \$app, and this turns it into /opt/my
    // \\$app before the quotes are added.
    argument.replace("\\", "\\\\");
    return "\"" + argument + "\"";
}
} // namespace

// Builds the entry from the template and overwrites the one already there, so calling it again
// refreshes the program's path.
Result LinuxWorkspace::installOwnApplication() {
    const QString path = ownApplicationPath();
    if (m_options.ownIdentity.isEmpty() || m_options.ownEntryTemplate.isEmpty())
        return Result::failure("o programa não tem uma entrada de aplicativo");
    QByteArray contents;
    for (const QByteArray& line : m_options.ownEntryTemplate.split('\n')) {
        // Every Exec line, in whatever group, gets the same command, with %U so that it accepts a
        // list of links. A TryExec line does not begin with this prefix and is copied unchanged;
        // blank lines are dropped.
        if (line.startsWith("Exec="))
            contents += "Exec=" + execArgument(m_options.ownExecutable).toUtf8() + " %U\n";
        else if (!line.isEmpty())
            contents += line + "\n";
    }
    if (!QDir().mkpath(QFileInfo(path).path()))
        return Result::failure(QString("não foi possível criar %1").arg(QFileInfo(path).path()));
    // A link in the entry's place is replaced, never written through.
    const Result written = writeFileAtomically(path, contents);
    if (!written.ok)
        return Result::failure(QString("não foi possível gravar %1: %2").arg(path, written.message));
    return Result::success();
}

// Gives the same identity the folder scan computes, from the path below the applications folder.
// Outside the data folders only the file name counts. Since a hidden duplicate shares its identity
// with the file that hides it, applicationPath may lead back to a different file.
std::optional<QString> LinuxWorkspace::applicationIdentity(const QString& appPath) const {
    if (!appPath.endsWith(".desktop") || !QFileInfo(appPath).isFile())
        return std::nullopt;
    const QString clean = QDir::cleanPath(QFileInfo(appPath).absoluteFilePath());
    for (const QString& folder : m_options.dataDirectories) {
        const QString applications = QDir::cleanPath(folder + "/applications") + "/";
        if (clean.startsWith(applications))
            return desktopFileIdentity(clean.mid(applications.size()));
    }
    return desktopFileIdentity(QFileInfo(clean).fileName());
}

std::optional<QString> LinuxWorkspace::displayName(const QString& appPath) const {
    const auto entry = DesktopEntry::load(appPath);
    if (!entry)
        return std::nullopt;
    const QString name = entry->localeString("Name", m_options.locales);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

std::optional<QString> LinuxWorkspace::systemBrowser() const {
    std::vector<QString> candidates;
    for (const QString& path : applicationsForScheme("https")) {
        // Leaves this program's own entry out, so it cannot be returned as the system's browser
        // even when it handles https.
        if (applicationIdentity(path) != m_options.ownIdentity)
            candidates.push_back(path);
    }
    if (candidates.empty())
        return std::nullopt;
    // Debian names the system's browser through the x-www-browser alternative.
    const QString alternative = QFileInfo("/usr/bin/x-www-browser").canonicalFilePath();
    // The canonical path is empty when the alternative does not exist, and the choice then falls
    // to the first candidate.
    if (!alternative.isEmpty()) {
        for (const QString& path : candidates) {
            const auto entry = DesktopEntry::load(path);
            std::vector<QStringList> commands;
            if (!entry || !entry->expandExec({}, m_options.locales, &commands) || commands.empty())
                continue;
            const QString program = QStandardPaths::findExecutable(commands.front().front());
            // Both sides are compared with their links resolved, because the alternative is itself
            // a link and the entry's program may be one too.
            if (!program.isEmpty() && QFileInfo(program).canonicalFilePath() == alternative)
                return path;
        }
    }
    return candidates.front();
}

// Read from the association files as xdg-mime reads them, never by running a helper: on a busy
// desktop xdg-settings takes seconds, and an answer given up on would read as "not the default".
void LinuxWorkspace::defaultApplicationForScheme(const QString& scheme,
                                                 std::function<void(std::optional<QString>)> answer) {
    const QString lower = scheme.toLower();
    // Stays empty for a refused scheme or when no candidate is installed; the answer is delivered
    // in those cases as well.
    std::optional<QString> path;
    if (isSafeScheme(lower)) {
        const QString mimeType = "x-scheme-handler/" + lower;
        const QStringList desktops =
            qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(':', Qt::SkipEmptyParts);
        // The first installed default; without one, the first application associated with the type.
        QStringList candidates = MimeAssociations::defaults(mimeType, m_options.configDirectories,
                                                            m_options.dataDirectories, desktops);
        const MimeAssociations associations =
            MimeAssociations::read(mimeType, m_options.configDirectories, m_options.dataDirectories);
        // Added associations follow the defaults and are tried only when none of those is
        // installed. Removals are applied to this part of the list only.
        for (const QString& id : associations.added) {
            if (!associations.removed.contains(id))
                candidates << id;
        }
        for (const QString& id : candidates) {
            // An id of another form is skipped without a lookup. With defaults gone.desktop, added
            // a.desktop and b.desktop, and a.desktop removed, the candidates are gone and b; if
            // gone.desktop has no file, the answer is b's path.
            if (id.endsWith(".desktop") && !id.contains('/'))
                path = pathForDesktopFileId(id, m_options.dataDirectories);
            if (path)
                break;
        }
    }
    postToMainThread([answer = std::move(answer), path] { answer(path); });
}

void LinuxWorkspace::openURLs(const QList<QUrl>& urls, const QString& appPath,
                              std::function<void(Result)> completion) {
    start(appPath, {}, urls, std::move(completion));
}

void LinuxWorkspace::launch(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                            std::function<void(Result)> completion) {
    start(appPath, arguments, urls, std::move(completion));
}

void LinuxWorkspace::start(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                           std::function<void(Result)> completion) const {
    // Allows an empty completion: the launch watch always receives this wrapper, which is
    // callable, and the check is made here.
    auto report = [completion](Result result) {
        if (completion)
            postToMainThread([completion, result] { completion(result); });
    };
    const auto entry = DesktopEntry::load(appPath);
    if (!entry || !entry->isApplication()) {
        report(Result::failure(QString("%1 não é um aplicativo").arg(appPath)));
        return;
    }
    std::vector<QStringList> commands;
    if (Result expanded = entry->expandExec(urls, m_options.locales, &commands, arguments); !expanded) {
        report(expanded);
        return;
    }
    const QString workingDirectory = entry->string("Path");
    std::vector<QString> programs;
    // Every program is resolved before any is started, so a missing one fails the launch with
    // nothing yet running.
    for (const QStringList& command : commands) {
        const QString program = QDir::isAbsolutePath(command.front())
                                    ? command.front()
                                    : QStandardPaths::findExecutable(command.front());
        if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
            report(Result::failure(QString("programa não encontrado: %1").arg(command.front())));
            return;
        }
        programs.push_back(program);
    }
    auto watch = std::make_shared<LaunchWatch>(report);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        // The program is started directly with its arguments: no shell ever reads the links.
        const auto pid = spawnDetached(programs[i], commands[i].mid(1), workingDirectory);
        if (!pid) {
            // Programs started earlier in the loop keep running and are still reaped, but the
            // watch is done, so their ends are not reported.
            watch->finish(Result::failure(QString("não foi possível iniciar %1").arg(programs[i])));
            return;
        }
        watch->watch(*pid, QFileInfo(programs[i]).fileName());
    }
    // Reports success for whatever has not failed by now, and does nothing if the outcome is
    // already known. The lambda's reference keeps the watch alive until then.
    QTimer::singleShot(m_options.launchGraceMs, QCoreApplication::instance(),
                       [watch] { watch->finish(Result::success()); });
}

std::optional<QString> LinuxWorkspace::applicationPath(const QString& identity) const {
    // The identity becomes a file id, so a slash is refused before the folders are scanned.
    if (identity.isEmpty() || identity.contains('/'))
        return std::nullopt;
    return pathForDesktopFileId(identity + ".desktop", m_options.dataDirectories);
}

QIcon LinuxWorkspace::icon(const QString& appPath) const {
    const auto entry = DesktopEntry::load(appPath);
    if (!entry)
        return QIcon();
    const QString name = entry->string("Icon");
    if (name.isEmpty())
        return QIcon();
    // An icon built from a missing file is not null in Qt, so the file is checked first and an
    // empty icon returned instead. A bare name is looked up in the icon theme.
    if (QDir::isAbsolutePath(name))
        return QFileInfo(name).isFile() ? QIcon(name) : QIcon();
    return QIcon::fromTheme(name);
}

// Unlike menuApplications this keeps entries marked NoDisplay and those failing TryExec, so that a
// running process can be matched to them too. An entry without a name is listed under its
// identity.
std::vector<InstalledApplication> LinuxWorkspace::installedApplications() const {
    std::vector<InstalledApplication> installed;
    for (const auto& [fileId, path] : desktopFiles()) {
        const auto entry = DesktopEntry::load(path);
        if (!entry || !entry->isApplication())
            continue;
        const QString identity = desktopFileIdentity(fileId);
        const QString name = entry->localeString("Name", m_options.locales);
        installed.push_back({path, name.isEmpty() ? identity : name, appSignature(identity, &*entry)});
    }
    return installed;
}

RunningApplication LinuxWorkspace::describe(const ProcessFacts& process) const {
    const auto installed = installedApplications();
    // The match is an index into the list just built, so both must come from the same scan.
    if (const auto found = identifyProcess(installed, process)) {
        const InstalledApplication& app = installed[*found];
        return {app.signature.identity, process.pid, app.name, app.path};
    }
    // Without a matching entry the name falls back from the executable's file name to the command
    // name, then to the last window class if there are at least two. The empty identity tells
    // callers that the application was not recognised.
    QString name = QFileInfo(process.executable).fileName();
    if (name.isEmpty())
        name = process.commandName;
    if (name.isEmpty() && process.windowClasses.size() > 1)
        name = process.windowClasses.last();
    // A window class is another program's text.
    return {QString(), process.pid, boundedText(name), QString()};
}

std::optional<RunningApplication> LinuxWorkspace::runningApplication(qint64 pid) const {
    if (pid <= 0)
        return std::nullopt;
    auto process = readProcess(m_options.procRoot, pid);
    if (!process)
        return std::nullopt;
    process->launchedDesktopFile = launchedDesktopFile(m_options.procRoot, pid);
    // The window hints are an addition: without an X server, or for a process with no window, the
    // /proc facts alone decide.
    if (X11Connection* x11 = X11Connection::get()) {
        const auto windows = windowsByProcess(*x11);
        if (auto it = windows.find(pid); it != windows.end()) {
            process->windowClasses = it->second.classes;
            process->applicationIds = it->second.applicationIds;
        }
    }
    return describe(*process);
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    X11Connection* x11 = X11Connection::get();
    const auto window = x11 ? x11->activeWindow() : std::nullopt;
    if (!window)
        return std::nullopt;
    const auto pid = x11->windowPid(*window);
    // A process in another pid namespace is not under our /proc; its window still tells who it is.
    ProcessFacts process;
    if (pid) {
        // An unreadable process leaves the facts empty, but the pid the window names is kept and
        // the window hints can still identify it.
        process = readProcess(m_options.procRoot, *pid).value_or(ProcessFacts{});
        process.pid = *pid;
        process.launchedDesktopFile = launchedDesktopFile(m_options.procRoot, *pid);
    }
    ProcessWindows hints;
    // Takes the hints of the active window alone, where runningApplication uses those collected
    // for the whole process.
    addWindowHints(*x11, *window, hints);
    process.windowClasses = hints.classes;
    process.applicationIds = hints.applicationIds;
    RunningApplication application = describe(process);
    // A window with neither a pid nor a recognised identity gives nothing to work with. With a
    // pid, an unrecognised application is still returned, with an empty identity.
    if (!pid && application.identity.isEmpty())
        return std::nullopt;
    return application;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications(const QString& identity) const {
    if (identity.isEmpty())
        return {};
    const auto path = applicationPath(identity);
    const auto entry = path ? DesktopEntry::load(*path) : std::nullopt;
    // The signature is built even when no entry is installed, so the identity alone can still
    // match a process.
    const AppSignature signature = appSignature(identity, entry ? &*entry : nullptr);

    // Limited to processes of the current user.
    std::vector<ProcessFacts> processes = readProcesses(m_options.procRoot, getuid());
    std::map<qint64, ProcessWindows> windows;
    if (X11Connection* x11 = X11Connection::get()) {
        windows = windowsByProcess(*x11);
        for (ProcessFacts& process : processes) {
            if (auto it = windows.find(process.pid); it != windows.end()) {
                process.windowClasses = it->second.classes;
                process.applicationIds = it->second.applicationIds;
            }
        }
    }
    const QString name = entry ? entry->localeString("Name", m_options.locales) : QString();
    std::vector<RunningApplication> result;
    for (qint64 pid : matchingProcesses(signature, processes)) {
        if (pid == getpid())
            continue;
        // Processes without a window are returned too; the last value tells whether this one has
        // any.
        result.push_back({identity, pid, name.isEmpty() ? identity : name, path.value_or(QString()),
                          windows.count(pid) > 0});
    }
    return result;
}

bool LinuxWorkspace::activate(const RunningApplication& application) {
    X11Connection* x11 = X11Connection::get();
    if (!x11 || application.pid <= 0)
        return false;
    // The list runs from front to back, so the first shown window of the process is its topmost
    // one.
    for (const X11ClientWindow& window : clientWindowsFrontToBack(*x11)) {
        if (window.pid != application.pid || !window.shown)
            continue;
        // As a pager asks, which window managers grant without focus-stealing checks.
        xcb_ewmh_request_change_active_window(x11->ewmh(), x11->screenNumber(), window.id,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
        // Without the flush the request could stay in xcb's output buffer. The true that follows
        // means the request was sent, not that the window manager granted it.
        xcb_flush(x11->connection());
        return true;
    }
    return false;
}

void LinuxWorkspace::terminate(const RunningApplication& application) {
    const qint64 pid = application.pid;
    // To kill, pid 0 means our own process group and a negative pid a whole group or more, while 1
    // is the init process. None of them, nor this process itself, may be signalled.
    if (pid <= 1 || pid == getpid())
        return;
    const auto process = readProcess(m_options.procRoot, pid);
    if (!process)
        return;
    // A pid can be reused, so the start time is kept to recognise the same process after the wait.
    const QString startTime = process->startTime;
    X11Connection* x11 = X11Connection::get();
    QList<quint32> windows;
    if (x11) {
        const auto byProcess = windowsByProcess(*x11);
        if (auto it = byProcess.find(pid); it != byProcess.end())
            windows = it->second.windows;
    }
    // With no window to close, or no X server, the process gets SIGTERM at once and no second step
    // follows.
    if (windows.empty()) {
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        return;
    }
    for (quint32 window : windows)
        requestClose(*x11, window);
    // Copied so that the timer does not need the workspace, which may be gone when it fires.
    const QString procRoot = m_options.procRoot;
    QTimer::singleShot(m_options.terminateGraceMs, [pid, startTime, procRoot] {
        // Only the same process, and only when it asks the user nothing in a window.
        const auto now = readProcess(procRoot, pid);
        // If pid 4000 now shows another start time, it belongs to a different process and gets no
        // signal.
        if (!now || now->startTime != startTime)
            return;
        if (X11Connection* x11 = X11Connection::get()) {
            const auto byProcess = windowsByProcess(*x11);
            // A window still open may be a question such as whether to save, so the process is
            // left to the user. Only one that closed its windows yet keeps running is signalled.
            if (byProcess.count(pid))
                return;
        }
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    });
}

LinuxWorkspace::~LinuxWorkspace() = default;

Handle LinuxWorkspace::observeTerminations(const QStringList& identities,
                                           std::function<void(const QString& identity)> observer) {
    TerminationWatch watch{identities, std::move(observer), {}};
    // Records what runs now, since only an identity once seen running can be reported as ended.
    // One that starts later is picked up by recheckTerminations.
    for (const QString& identity : identities) {
        if (!runningApplications(identity).empty())
            watch.running.insert(identity);
    }
    // Both observer tables draw their ids from this counter, so an id is never shared between
    // them.
    const std::uint64_t id = m_nextWatch++;
    (*m_terminationWatches)[id] = std::move(watch);
    watchClientList();
    return Handle([weak = std::weak_ptr(m_terminationWatches), id] {
        if (auto watches = weak.lock())
            watches->erase(id);
    });
}

void LinuxWorkspace::watchClientList() {
    // The watcher is created once and stays after the last handle is dropped; it then finds both
    // tables empty.
    if (m_clientList)
        return;
    m_clientList = std::make_unique<ClientListWatcher>([this] {
        // Skipped when nobody asked, because a recheck reads the process list once for each
        // watched identity.
        if (!m_terminationWatches->empty())
            recheckTerminations();
        // A copy: an observer may drop its own handle while being told.
        const auto launchWatches = *m_launchWatches;
        for (const auto& [id, observer] : launchWatches) {
            // An observer whose handle was dropped by an earlier one in this round is not called.
            // One added during the round waits for the next.
            if (m_launchWatches->count(id))
                observer();
        }
    });
    m_clientList->start();
}

// The observer gets no details and is called each time the client list watcher fires, so it has to
// find out for itself what changed.
Handle LinuxWorkspace::observeLaunchesAndQuits(std::function<void()> observer) {
    const std::uint64_t id = m_nextWatch++;
    (*m_launchWatches)[id] = std::move(observer);
    watchClientList();
    return Handle([weak = std::weak_ptr(m_launchWatches), id] {
        if (auto watches = weak.lock())
            watches->erase(id);
    });
}

std::vector<RunningApplication> LinuxWorkspace::allRunningApplications() const {
    std::vector<ProcessFacts> processes = readProcesses(m_options.procRoot, getuid());
    std::map<qint64, ProcessWindows> windows;
    if (X11Connection* x11 = X11Connection::get())
        windows = windowsByProcess(*x11);
    // Read once for all processes. Calling describe for each would load every desktop entry again
    // per process.
    const auto installed = installedApplications();
    std::vector<RunningApplication> result;
    for (ProcessFacts& process : processes) {
        if (process.pid == getpid())
            continue;
        const auto shown = windows.find(process.pid);
        if (shown != windows.end()) {
            process.windowClasses = shown->second.classes;
            process.applicationIds = shown->second.applicationIds;
        }
        process.launchedDesktopFile = launchedDesktopFile(m_options.procRoot, process.pid);
        RunningApplication application;
        if (const auto found = identifyProcess(installed, process)) {
            const InstalledApplication& app = installed[*found];
            application = {app.signature.identity, process.pid, app.name, app.path};
        } else {
            application = {QString(), process.pid, QFileInfo(process.executable).fileName(), QString()};
        }
        // Marks the processes that own a window; the others are listed as well.
        application.regular = shown != windows.end();
        result.push_back(application);
    }
    return result;
}

Handle LinuxWorkspace::observeApplicationChanges(std::function<void()> observer) {
    if (!m_applicationFolders) {
        // The callback holds the shared observer table instead of the workspace, so it does not
        // depend on the workspace's lifetime.
        m_applicationFolders = std::make_unique<ApplicationFolderWatcher>(
            m_options.dataDirectories, [changes = m_applicationChanges] { changes->notify(); });
    }
    return m_applicationChanges->add(std::move(observer));
}

void LinuxWorkspace::recheckTerminations() {
    // Quits are gathered first and reported after the loop, because an observer may drop its
    // handle or add a watch, which would change the map while it is being walked. The observer is
    // copied for the same reason.
    std::vector<std::pair<std::function<void(const QString&)>, QString>> quits;
    for (auto& [id, watch] : *m_terminationWatches) {
        for (const QString& identity : watch.identities) {
            const bool runs = !runningApplications(identity).empty();
            // An identity has ended only when none of its processes is left. The remove succeeds
            // only if it was recorded as running, so each quit is reported once; a restart records
            // it again and the next quit counts anew.
            if (!runs && watch.running.remove(identity))
                quits.push_back({watch.observer, identity});
            else if (runs)
                watch.running.insert(identity);
        }
    }
    for (const auto& [observer, identity] : quits)
        observer(identity);
}

void LinuxWorkspace::desktopPicture(const Screen& screen, std::function<void(QImage)> answer) {
    auto& screens = service<Screens>();
    // The X server's pixels of the screen and of every screen together.
    const auto pixels = [](const QRect& rect, double scale) {
        // Each rectangle is multiplied by its own screen's scale: position (1280, 0) and size 1280
        // by 720 at scale 1.5 become (1920, 0) and 1920 by 1080.
        return QRect((QPointF(rect.topLeft()) * scale).toPoint(), (QSizeF(rect.size()) * scale).toSize());
    };
    DesktopPictureReader::Screen request;
    request.outputName = screen.name;
    request.area = pixels(screens.toQt(screen.frame), screen.scale);
    // Starts from an empty rectangle and grows to the bounds of all screens, in the same pixels as
    // the area above.
    for (const Screen& each : screens.screens())
        request.desktop |= pixels(screens.toQt(each.frame), each.scale);
    // Shared by the two functions below: the background one fills it, and the other then moves the
    // image out to the caller.
    auto picture = std::make_shared<QImage>();
    service<Scheduler>().background([reader = DesktopPictureReader(m_options.desktopPicture), request,
                                     picture] { *picture = reader.read(request); },
                                    [answer = std::move(answer), picture] { answer(std::move(*picture)); });
}

} // namespace orbel::platform::linuxbackend
