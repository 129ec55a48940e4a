#pragma once

#include "../Workspace.h"

#include <map>
#include <memory>

namespace orbel::platform::sim {

class SimScheduler;

// A catalogue of installed applications and the default handlers; records every open.
// Answers and completions arrive through the simulated scheduler's posted work.
class SimWorkspace : public Workspace {
public:
    explicit SimWorkspace(std::shared_ptr<SimScheduler> scheduler);

    void defaultApplicationForScheme(const QString& scheme,
                                     std::function<void(std::optional<QString>)> answer) override;
    std::vector<QString> applicationsForScheme(const QString& scheme) const override;
    std::optional<QString> applicationIdentity(const QString& appPath) const override;
    std::optional<QString> displayName(const QString& appPath) const override;
    std::optional<QString> systemBrowser() const override { return systemBrowserPath; }
    void openURLs(const QList<QUrl>& urls, const QString& appPath,
                  std::function<void(Result)> completion) override;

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

private:
    const App* app(const QString& path) const;

    std::shared_ptr<SimScheduler> m_scheduler;
};

} // namespace orbel::platform::sim
