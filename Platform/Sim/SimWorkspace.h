#pragma once

#include "../Shared/ObserverTable.h"
#include "../Workspace.h"

#include <QIcon>

#include <map>
#include <memory>
#include <set>

namespace orbel::platform::sim {

class SimScheduler;
class SimWindows;

// A catalogue of installed applications and the default handlers; records every open.
// Answers and completions arrive through the simulated scheduler's posted work. The running
// processes are the `running` table; the one in front is the simulated windows' front process.
class SimWorkspace : public Workspace {
public:
    SimWorkspace(std::shared_ptr<SimScheduler> scheduler, std::shared_ptr<SimWindows> windows);

    void defaultApplicationForScheme(const QString& scheme,
                                     std::function<void(std::optional<QString>)> answer) override;
    std::vector<QString> applicationsForScheme(const QString& scheme) const override;
    std::vector<QString> applicationsForContentType(const QString& mimeType) const override;
    // Every application of the catalogue.
    std::vector<QString> menuApplications() const override;
    bool isSystemApplication(const QString& appPath) const override;
    // The user's own applications that open http or https links, or are in the WebBrowser
    // category, and whose program is there.
    std::vector<QString> userWebBrowsers() const override;
    void setDefaultApplicationForScheme(const QString& scheme, const QString& appPath,
                                        std::function<void(Result)> completion) override;
    QString ownApplicationPath() const override { return ownPath; }
    Result installOwnApplication() override;
    std::optional<QString> applicationIdentity(const QString& appPath) const override;
    std::optional<QString> displayName(const QString& appPath) const override;
    std::optional<QString> systemBrowser() const override { return systemBrowserPath; }
    void openURLs(const QList<QUrl>& urls, const QString& appPath,
                  std::function<void(Result)> completion) override;
    // Recorded among the opens, with its arguments.
    void launch(const QString& appPath, const QStringList& arguments, const QList<QUrl>& urls,
                std::function<void(Result)> completion) override;
    std::optional<QString> applicationPath(const QString& identity) const override;
    QIcon icon(const QString& appPath) const override;
    // The picture of `desktopPictures` under the screen's id, through the main queue.
    void desktopPicture(const Screen& screen, std::function<void(QImage)> answer) override;
    std::optional<RunningApplication> runningApplication(qint64 pid) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    // The desktop picture of each screen, by screen id; none: the desktop shows no picture.
    std::map<QString, QImage> desktopPictures;
    std::vector<RunningApplication> runningApplications(const QString& identity) const override;
    // An application that accepts quits at once; one listed in `refusingToQuit` stays.
    void terminate(const RunningApplication& application) override;
    // Recorded in `activations`; true while the instance runs.
    bool activate(const RunningApplication& application) override;
    Handle observeTerminations(const QStringList& identities,
                               std::function<void(const QString& identity)> observer) override;
    std::vector<RunningApplication> allRunningApplications() const override { return running; }
    Handle observeLaunchesAndQuits(std::function<void()> observer) override;
    // An application quits on its own; observers hear of it through the main queue.
    void quit(const QString& identity);
    // An application starts; observers hear of it through the main queue.
    void start(const RunningApplication& application);
    Handle observeApplicationChanges(std::function<void()> observer) override;
    // Applications were installed or removed (a test changed the catalogue or the files);
    // observers hear of it through the main queue.
    void applicationsChanged();

    struct App {
        QString path;
        QString identity;
        QString name;
        QStringList schemes;
        QStringList contentTypes{};
        // Installed in the user's own folders.
        bool userOnly = false;
        QStringList categories{};
        // Its entry names a program that is not there.
        bool programMissing = false;
    };
    struct Open {
        QList<QUrl> urls;
        QString appPath;
        // Only for a launch: its arguments, before the links.
        std::optional<QStringList> arguments{};
    };

    std::vector<App> catalogue;
    // scheme → application path
    std::map<QString, QString> defaultHandlers;
    std::optional<QString> systemBrowserPath;
    // Opens with these applications fail with the given reason.
    std::map<QString, QString> failingApps;
    std::vector<Open> opens;
    // Setting the default handler of these schemes fails.
    std::set<QString> refusedDefaultSchemes;
    // Where this program's entry goes, and why installing it fails when it does.
    QString ownPath = "/sim/applications/br.com.tavrin.orbel.desktop";
    std::optional<QString> ownInstallFailure;
    int ownInstalls = 0;
    // application path → icon
    std::map<QString, QIcon> icons;
    std::vector<RunningApplication> running;
    std::set<QString> refusingToQuit;
    // Every quit request, in order.
    std::vector<RunningApplication> terminateRequests;
    // Every activation request, in order.
    std::vector<RunningApplication> activations;

private:
    const App* app(const QString& path) const;
    void record(Open open, std::function<void(Result)> completion);

    std::shared_ptr<SimScheduler> m_scheduler;
    std::shared_ptr<SimWindows> m_windows;
    ObserverTable<void(const QString&)> m_terminations;
    ObserverTable<void()> m_launchesAndQuits;
    std::shared_ptr<ObserverTable<void()>> m_applicationChanges = std::make_shared<ObserverTable<void()>>();
};

} // namespace orbel::platform::sim
