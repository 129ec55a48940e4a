#pragma once

#include "DesktopPictureReader.h"

#include <QSet>
#include <map>
#include <memory>

#include "../Shared/ObserverTable.h"
#include "../Workspace.h"

#include <QStringList>

namespace orbel::platform::linuxbackend {

class DesktopEntry;
struct InstalledApplication;
struct ProcessFacts;

// Installed applications are the XDG desktop entries below the data folders' "applications"
// folders, read by us; the desktop's default handlers are read from its mimeapps.list files and
// set through xdg-mime, run as a child process with a deadline. An application's path is its desktop file;
// its identity is the desktop-file id without ".desktop".
class ClientListWatcher;
class ApplicationFolderWatcher;

class LinuxWorkspace : public Workspace {
public:
    struct Options {
        // Data folders, most important first ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
        QStringList dataDirectories;
        // For localised names, most preferred first ("pt_BR").
        QStringList locales;
        // Our own identity, never offered as the system's browser.
        QString ownIdentity;
        // Our desktop entry as shipped, and the program its Exec line is to start.
        QByteArray ownEntryTemplate;
        QString ownExecutable;
        // Configuration folders, most important first ($XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS):
        // where the user's and the system's mimeapps.list are read.
        QStringList configDirectories;
        // Where the desktop's picture is read from.
        DesktopPictureReader::Options desktopPicture;
        int processDeadlineMs = 3000;
        // Where the processes are read (a stand-in folder in tests).
        QString procRoot = "/proc";
        // How long an application that closed its windows may keep running before it is sent
        // the termination signal.
        int terminateGraceMs = 5000;
        // A launched program that ends with an error within this time failed to start.
        int launchGraceMs = 3000;
    };

    explicit LinuxWorkspace(Options options);
    ~LinuxWorkspace() override;

    // The data folders the environment names, by the XDG base-directory rules.
    static QStringList xdgDataDirectories();
    static QStringList xdgConfigDirectories();

    void defaultApplicationForScheme(const QString& scheme,
                                     std::function<void(std::optional<QString>)> answer) override;
    // Entries that list the type, or that mimeapps.list or mimeinfo.cache associate with it,
    // less those mimeapps.list removes.
    std::vector<QString> applicationsForScheme(const QString& scheme) const override;
    std::vector<QString> applicationsForContentType(const QString& mimeType) const override;
    // Launchable entries that do not ask to be kept out of menus (NoDisplay).
    std::vector<QString> menuApplications() const override;
    // Any entry the desktop finds outside the user's own data folder ($XDG_DATA_HOME), wherever the
    // system data folder that holds it lies.
    bool isSystemApplication(const QString& appPath) const override;
    // The launchable entries the desktop takes from $XDG_DATA_HOME/applications that list
    // x-scheme-handler/http or https in MimeType or WebBrowser in Categories, and whose TryExec
    // and Exec programs exist; ours is left out.
    std::vector<QString> userWebBrowsers() const override;
    // Through xdg-mime, for an entry the desktop finds by its id.
    void setDefaultApplicationForScheme(const QString& scheme, const QString& appPath,
                                        std::function<void(Result)> completion) override;
    // "<identity>.desktop" in the user's own applications folder.
    QString ownApplicationPath() const override;
    // Writes our entry there, its Exec line naming this very program.
    Result installOwnApplication() override;
    std::optional<QString> applicationIdentity(const QString& appPath) const override;
    std::optional<QString> displayName(const QString& appPath) const override;
    std::optional<QString> systemBrowser() const override;
    void openURLs(const QList<QUrl>& urls, const QString& appPath,
                  std::function<void(Result)> completion) override;
    // The entry's Exec line with the arguments where its own end (before the links).
    void launch(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                std::function<void(Result)> completion) override;
    std::optional<QString> applicationPath(const QString& identity) const override;
    QIcon icon(const QString& appPath) const override;
    // Recognised by the desktop entry its launcher named, its windows' hints or its program; a
    // process no installed application claims is named after its program, with no identity.
    // Read off the main thread by a DesktopPictureReader.
    void desktopPicture(const Screen& screen, std::function<void(QImage)> answer) override;
    std::optional<RunningApplication> runningApplication(qint64 pid) const override;
    // The process of the active window, recognised by that window's hints first.
    std::optional<RunningApplication> frontmostApplication() const override;
    // Processes of this user recognised by their windows' hints or their program.
    std::vector<RunningApplication> runningApplications(const QString& identity) const override;
    // Closes the process's windows through the window manager; a process without windows, or
    // one still running without any once the grace time is over (it lives on in the tray), is
    // sent SIGTERM. A window left open (a question to the user) stops it there.
    void terminate(const RunningApplication& application) override;
    bool activate(const RunningApplication& application) override;
    // Re-checked each time the window manager's list of windows changes; an application that
    // runs without any window is noticed at the next change.
    Handle observeTerminations(const QStringList& identities,
                               std::function<void(const QString& identity)> observer) override;
    // This user's processes, each recognised as runningApplication() does; one that owns a
    // managed window is regular.
    std::vector<RunningApplication> allRunningApplications() const override;
    // Each change of the window manager's list of windows; an application that starts or quits
    // without any window is noticed by the caller's own polling.
    Handle observeLaunchesAndQuits(std::function<void()> observer) override;
    // Watches the data folders' "applications" folders while anyone observes.
    Handle observeApplicationChanges(std::function<void()> observer) override;

    // Desktop-file id (with ".desktop") → path, the first data folder winning.
    std::vector<std::pair<QString, QString>> desktopFiles() const;
    // The applications among them, in that order, as processes are matched against them.
    std::vector<InstalledApplication> installedApplications() const;

private:
    struct TerminationWatch {
        QStringList identities;
        std::function<void(const QString&)> observer;
        QSet<QString> running;
    };
    void recheckTerminations();
    void watchClientList();

    std::shared_ptr<std::map<std::uint64_t, TerminationWatch>> m_terminationWatches =
        std::make_shared<std::map<std::uint64_t, TerminationWatch>>();
    std::uint64_t m_nextWatch = 1;
    std::shared_ptr<std::map<std::uint64_t, std::function<void()>>> m_launchWatches =
        std::make_shared<std::map<std::uint64_t, std::function<void()>>>();
    std::unique_ptr<ClientListWatcher> m_clientList;
    std::shared_ptr<ObserverTable<void()>> m_applicationChanges = std::make_shared<ObserverTable<void()>>();
    std::unique_ptr<ApplicationFolderWatcher> m_applicationFolders;

    static std::vector<std::pair<QString, QString>> desktopFilesIn(const QStringList& dataDirectories);
    static std::optional<QString> pathForDesktopFileId(const QString& fileId,
                                                       const QStringList& dataDirectories);
    bool isLaunchable(const DesktopEntry& entry) const;
    std::vector<QString> applicationsForMimeType(const QString& mimeType) const;
    void start(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
               std::function<void(Result)> completion) const;
    RunningApplication describe(const ProcessFacts& process) const;

    Options m_options;
};

} // namespace orbel::platform::linuxbackend
