#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel {

class AppContext;
class SettingsWindowController;
class StatusMenuController;
class ToolRegistry;

// The program's spine: the launch sequence, links from outside, reopening and terminating.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Shows the settings window on a tool's page (nullopt: the general page).
    using SettingsPresenter = std::function<void(const std::optional<QString>& toolId)>;

    // Makes the application's context; the platform is installed by then. The tools are made from
    // `factories`, in their order, when the launch gets to them.
    explicit AppDelegate(std::vector<ToolFactory> factories, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The whole launch. False when another instance runs: it was handed `links` (or asked to
    // reopen) and this process should end without doing anything else.
    bool didFinishLaunching(const QStringList& links = {});
    void willTerminate();
    // Reopening with no real window shows the general settings page.
    bool shouldHandleReopen();

    void showSettings(const std::optional<QString>& toolId);
    // Links from outside; only web links are taken.
    void receiveLinks(const QList<QUrl>& links, std::optional<qint64> senderPid);

    // Tests watch the settings requests instead of opening the window.
    void setSettingsPresenter(SettingsPresenter presenter) { m_settingsPresenter = std::move(presenter); }

    AppContext& context() { return *m_context; }
    ToolRegistry* registry() const { return m_registry.get(); }
    StatusMenuController* statusMenu() const { return m_statusMenu.get(); }

    // Settings files found damaged and set aside, by the names the user knows them by.
    const QStringList& setAsideSettings() const { return m_setAsideSettings; }

private:
    void tellSetAside(const QString& suiteName);
    // Logs a link that is not a web link and tells the user in a toast.
    void refuseLink(const QUrl& link);

    // First, so it outlives everything made over it.
    std::unique_ptr<AppContext> m_context;
    std::vector<ToolFactory> m_factories;
    std::unique_ptr<ToolRegistry> m_registry;
    std::unique_ptr<StatusMenuController> m_statusMenu;
    // Made at first use, kept for the process; goes before the registry it shows.
    std::unique_ptr<SettingsWindowController> m_settingsWindow;
    SettingsPresenter m_settingsPresenter;
    platform::Handle m_replacedAppWatch;
    QStringList m_setAsideSettings;
};

} // namespace orbel
