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
    std::optional<QString> applicationIdentity(const QString& appPath) const override;
    std::optional<QString> displayName(const QString& appPath) const override;
    std::optional<QString> systemBrowser() const override { return systemBrowserPath; }
    void openURLs(const QList<QUrl>& urls, const QString& appPath,
                  std::function<void(Result)> completion) override;
    std::optional<QString> applicationPath(const QString& identity) const override;
    QIcon icon(const QString& appPath) const override;
    std::optional<RunningApplication> runningApplication(qint64 pid) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications(const QString& identity) const override;
    // An application that accepts quits at once; one listed in `refusingToQuit` stays.
    void terminate(const RunningApplication& application) override;
    // Recorded in `activations`; true while the instance runs.
    bool activate(const RunningApplication& application) override;
    Handle observeTerminations(const QStringList& identities,
                               std::function<void(const QString& identity)> observer) override;
    // An application quits on its own; observers hear of it through the main queue.
    void quit(const QString& identity);

    struct App {
        QString path;
        QString identity;
        QString name;
        QStringList schemes;
    };
    struct Open {
        QList<QUrl> urls;
        QString appPath;
    };

    std::vector<App> catalogue;
    // scheme → application path
    std::map<QString, QString> defaultHandlers;
    std::optional<QString> systemBrowserPath;
    // Opens with these applications fail with the given reason.
    std::map<QString, QString> failingApps;
    std::vector<Open> opens;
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

    std::shared_ptr<SimScheduler> m_scheduler;
    std::shared_ptr<SimWindows> m_windows;
    ObserverTable<void(const QString&)> m_terminations;
};

} // namespace orbel::platform::sim
