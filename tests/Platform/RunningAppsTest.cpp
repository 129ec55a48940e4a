/*
 * Checks how running processes are tied to installed applications. A desktop entry becomes an
 * AppSignature, /proc folders become ProcessFacts, and matching the two gives the process ids of
 * an application. The first tests take these steps one at a time, with a made-up /proc tree in a
 * temporary folder. The later ones go through LinuxWorkspace, first over such a tree and then with
 * a real child process that is found and terminated.
 */
#include "Platform/Linux/RunningApps.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/LinuxWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orbel::platform::linuxbackend {
namespace {

// Creates the parent folders too, so tests can name deep paths directly. A failed ASSERT leaves
// only this helper: the test is marked failed but its body runs on. The file is closed on return,
// so its bytes are there for the code under test.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// "pid (name) state ppid …" with the start time as field 22.
QByteArray statLine(qint64 pid, const QByteArray& name, qint64 parent, const QByteArray& startTime) {
    // State and parent are fields 3 and 4, and the 17 fixed values after them fill fields 5 to 21.
    // Adding or dropping one would move startTime off field 22.
    return QByteArray::number(pid) + " (" + name + ") S " + QByteArray::number(parent) +
           " 1 1 0 -1 4194560 1 0 0 0 0 0 0 0 20 0 1 0 " + startTime + " 1000 200\n";
}

TEST(RunningAppsTest, AProcessBelongsToAnApplicationByHintsFlatpakIdOrProgram) {
    AppSignature keepass{"org.keepassxc.KeePassXC", "", "", {"/usr/bin/keepassxc"}};
    AppSignature declared{"com.example.Notes", "notes-main", "", {}};
    AppSignature flatpak{"org.mozilla.firefox", "", "org.mozilla.firefox", {}};
    struct Case {
        const char* name;
        // A reference, so the signatures above must outlive the table.
        const AppSignature& signature;
        ProcessFacts process;
        bool matches;
    };
    // In each process the last two strings are the executable and the flatpak id, and the two
    // lists are window classes and gtk application ids. A declared class must match in case, while
    // a class compared with the application id need not: org.keepassxc.keepassxc fits
    // org.keepassxc.KeePassXC. In "nothing known" both sides have an empty flatpak id, and empty
    // values must not count as equal.
    const Case cases[] = {
        {"gtk application id", declared, {1, 1, "", "", "", {}, {"com.example.Notes"}}, true},
        {"declared window class", declared, {1, 1, "", "", "", {"notes-main", "Notes"}, {}}, true},
        {"declared class is exact", declared, {1, 1, "", "", "", {"Notes-Main"}, {}}, false},
        {"class after the id's last part", keepass, {1, 1, "", "", "", {"keepassxc", "KeePassXC"}, {}}, true},
        {"class after the whole id", keepass, {1, 1, "", "", "", {"org.keepassxc.keepassxc"}, {}}, true},
        {"flatpak id", flatpak, {1, 1, "", "/app/lib/firefox", "org.mozilla.firefox", {}, {}}, true},
        {"another flatpak", flatpak, {1, 1, "", "", "org.gnome.Maps", {}, {}}, false},
        {"program", keepass, {1, 1, "", "/usr/bin/keepassxc", "", {}, {}}, true},
        {"another program", keepass, {1, 1, "", "/usr/bin/kate", "", {"kate"}, {}}, false},
        {"nothing known", keepass, {1, 1, "", "", "", {}, {}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesApplication(c.signature, c.process), c.matches) << c.name;
}

TEST(RunningAppsTest, SignatureLeavesInterpretersOutAndReadsTheDeclaredHints) {
    QTemporaryDir bin;
    const QString program = bin.path() + "/notes";
    write(program, "#!/bin/sh\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    auto entry =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=Notes\nExec=" + program.toUtf8() +
                            " %F\nStartupWMClass=notes-main\nX-Flatpak=com.example.Notes\n");
    ASSERT_TRUE(entry);
    const AppSignature signature = appSignature("com.example.Notes", &*entry);
    EXPECT_EQ(signature.startupWMClass, "notes-main");
    EXPECT_EQ(signature.flatpakId, "com.example.Notes");
    // Only the program is kept, without the %F field code, and as a canonical path, because the
    // exe links in /proc also lead to the resolved file.
    EXPECT_EQ(signature.executables, QStringList{QFileInfo(program).canonicalFilePath()});

    // Every Python script would look like this application otherwise.
    auto script =
        DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=S\nExec=python3 /opt/s/main.py\n");
    ASSERT_TRUE(script);
    EXPECT_TRUE(appSignature("s", &*script).executables.isEmpty());
    // Without a desktop entry there is no Exec to take a program from, and the null pointer is
    // accepted.
    EXPECT_TRUE(appSignature("s", nullptr).executables.isEmpty());
}

TEST(RunningAppsTest, ProcessesAreReadFromProcAndHelpersFoldIntoTheirApplication) {
    QTemporaryDir proc;
    const QString root = proc.path();
    write(root + "/program/notes", "x");
    const QString notes = QFileInfo(root + "/program/notes").canonicalFilePath();
    write(root + "/program/other", "x");
    // Builds one process folder. The start time is 5000 plus the pid, so 100 gets 5100; an empty
    // exe leaves the link out, as for a program that can't be read.
    auto process = [&](qint64 pid, const QByteArray& name, qint64 parent, const QString& exe,
                       const QByteArray& cgroup = "0::/user.slice\n") {
        const QString folder = root + "/" + QString::number(pid);
        write(folder + "/stat", statLine(pid, name, parent, QByteArray::number(5000 + pid)));
        write(folder + "/cgroup", cgroup);
        if (!exe.isEmpty())
            QFile::link(exe, folder + "/exe");
    };
    // Spaces and parentheses inside the name: the fields after it can be found only from the last
    // closing parenthesis, otherwise the parent would be misread.
    process(100, "notes (main) x", 1, notes);
    process(101, "notes", 100, notes);  // a worker of 100
    process(102, "helper", 101, notes); // and a worker's worker
    process(200, "notes", 1, notes);    // a second, separate instance
    process(300, "other", 1, root + "/program/other");
    // The application id lies between "app-flatpak-" and the final "-4242.scope", which gives
    // org.example.App.
    process(400, "fp", 1, "", "0::/user.slice/app-flatpak-org.example.App-4242.scope\n");
    write(root + "/500/stat", "garbage"); // vanished or unreadable
    write(root + "/self/stat", statLine(1, "x", 0, "1"));

    const auto processes = readProcesses(root, getuid());
    // 100, 101, 102, 200, 300 and 400 remain: 500 has no usable stat line and "self" is not a
    // process id.
    ASSERT_EQ(processes.size(), 6u);
    const auto first =
        std::find_if(processes.begin(), processes.end(), [](const ProcessFacts& p) { return p.pid == 100; });
    ASSERT_NE(first, processes.end());
    EXPECT_EQ(first->parentPid, 1);
    EXPECT_EQ(first->startTime, "5100");
    EXPECT_EQ(first->executable, notes);
    const auto flatpak =
        std::find_if(processes.begin(), processes.end(), [](const ProcessFacts& p) { return p.pid == 400; });
    EXPECT_EQ(flatpak->flatpakId, "org.example.App");
    EXPECT_TRUE(readProcesses(root, getuid() + 1).empty()) << "only the user's own processes";

    const AppSignature signature{"com.example.Notes", "", "", {notes}};
    // 101 and 102 also run notes, but their parents, 100 and 101, match too, so they fold away.
    // 200 has parent 1, which is not among the matches, and stays as a second instance.
    EXPECT_EQ(matchingProcesses(signature, processes), (std::vector<qint64>{100, 200}));
}

// The link's sender and the front window's owner are looked up by process id in /proc.
TEST(RunningAppsTest, AProcessIsLookedUpByItsLauncherHintAndCommandElseNamedAfterItsProgram) {
    QTemporaryDir root;
    const QString proc = root.path() + "/proc";
    const QString viewer = root.path() + "/data/applications/org.example.Viewer.desktop";
    write(viewer, "[Desktop Entry]\nType=Application\nName=Visor\nExec=/opt/viewer/bin/viewer %f\n");
    write(root.path() + "/program/tool-x", "x");
    // Command line and environment are NUL-separated strings.
    auto process = [&](qint64 pid, const QByteArrayList& command, const QByteArrayList& environ) {
        // All of these processes are called "short" in stat and link to tool-x, so a different
        // name in the result must come from the desktop entry, and "tool-x" can't come from stat.
        const QString folder = proc + "/" + QString::number(pid);
        write(folder + "/stat", statLine(pid, "short", 1, "1"));
        write(folder + "/cmdline", command.join('\0') + '\0');
        write(folder + "/environ", environ.join('\0') + '\0');
        QFile::link(root.path() + "/program/tool-x", folder + "/exe");
    };
    const QByteArray launched = "GIO_LAUNCHED_DESKTOP_FILE=" + viewer.toUtf8();
    // The hint counts here because the pid variable beside it equals the process's own pid.
    process(100, {"tool-x"}, {"HOME=/h", launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=100"});
    // A child of the launched process inherits its variables without being it.
    process(101, {"tool-x", "--flag"}, {launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=100"});
    // This hint has no pid beside it and is taken as it stands.
    process(102, {"tool-x"}, {"BAMF_DESKTOP_FILE_HINTS=" + viewer.toUtf8()});
    // No hint at all: the command shares just its last part, "viewer", with the entry's Exec,
    // /opt/viewer/bin/viewer.
    process(103, {"/snap/bin/viewer"}, {});

    LinuxWorkspace::Options options;
    // Entries are looked up in the "applications" folder below each data directory, so the path
    // stops one level above it.
    options.dataDirectories = {root.path() + "/data"};
    options.procRoot = proc;
    LinuxWorkspace workspace(options);
    struct Case {
        qint64 pid;
        QString identity;
        QString name;
        QString appPath;
    };
    const Case cases[] = {
        {100, "org.example.Viewer", "Visor", viewer},
        {101, "", "tool-x", ""},
        {102, "org.example.Viewer", "Visor", viewer},
        {103, "org.example.Viewer", "Visor", viewer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pid);
        const auto found = workspace.runningApplication(c.pid);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->pid, c.pid);
        EXPECT_EQ(found->identity, c.identity);
        EXPECT_EQ(found->name, c.name);
        EXPECT_EQ(found->appPath, c.appPath);
    }
    EXPECT_EQ(workspace.runningApplication(999), std::nullopt) << "no such process";
}

// A real process, recognised by its program and asked to end.
TEST(RunningAppsTest, AWindowlessInstanceIsFoundAndAskedToTerminate) {
    QTemporaryDir root;
    // A copy under its own name and path, so that no other sleep running on the machine can match
    // the entry.
    const QString program = root.path() + "/orbel-test-sleeper";
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    write(root.path() + "/data/applications/test.Sleeper.desktop",
          "[Desktop Entry]\nType=Application\nName=Dorminhoco\nExec=" + program.toUtf8() + " 60\n");

    LinuxWorkspace::Options options;
    options.dataDirectories = {root.path() + "/data"};
    LinuxWorkspace workspace(options);
    // Declared after root and so destroyed first: if an assertion ends the test early, the child
    // is killed before its folder is removed.
    QProcess sleeper;
    sleeper.start(program, {"60"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));

    const auto running = workspace.runningApplications("test.Sleeper");
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].pid, sleeper.processId());
    EXPECT_EQ(running[0].name, "Dorminhoco");
    EXPECT_EQ(running[0].identity, "test.Sleeper");
    EXPECT_TRUE(workspace.runningApplications("test.Other").empty());

    workspace.terminate(running[0]);
    ASSERT_TRUE(sleeper.waitForFinished(5000));
    // CrashExit means a signal ended it; a sleep that ran its 60 seconds would have exited
    // normally.
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit);
    // waitForFinished has already reaped the child; until then its entry would linger in /proc as
    // a zombie.
    EXPECT_TRUE(workspace.runningApplications("test.Sleeper").empty());
}

} // namespace
} // namespace orbel::platform::linuxbackend
