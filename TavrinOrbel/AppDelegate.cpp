#include "AppDelegate.h"

#include "LegacyApps.h"
#include "SettingsWindowController.h"
#include "StatusMenuController.h"
#include "ToolCatalog.h"
#include "ToolRegistry.h"
#include "WaylandNotice.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/DockPresence.h"
#include "OrbelCore/MainMenu.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/URLRouting.h"
#include "Platform/Application.h"
#include "Platform/Log.h"
#include "Platform/Preferences.h"
#include "Platform/Services.h"
#include "Platform/UserNotifications.h"
#include "Platform/Workspace.h"

#include <QPointer>

namespace orbel {

namespace {
constexpr auto kHasLaunchedKey = "hasLaunched";
constexpr double kSetAsideToastSeconds = 8;
constexpr double kRefusedLinkToastSeconds = 4;
// A scheme is a short word; anything longer is cut where the toast shows it.
constexpr qsizetype kShownSchemeLength = 24;
} // namespace

AppDelegate::AppDelegate(std::vector<ToolFactory> factories, QObject* parent)
    : QObject(parent), m_context(std::make_unique<AppContext>()), m_factories(std::move(factories)) {}

AppDelegate::~AppDelegate() {
    // The window and the watch go before the registry they refer to.
    m_replacedAppWatch.release();
    m_settingsWindow.reset();
    m_statusMenu.reset();
}

bool AppDelegate::didFinishLaunching(const QStringList& links) {
    auto& application = platform::service<platform::Application>();
    QPointer<AppDelegate> self(this);
    application.onOpenURLs = [self](const QList<QUrl>& urls, std::optional<qint64> senderPid) {
        if (self)
            self->receiveLinks(urls, senderPid);
    };
    application.onReopen = [self] {
        if (self)
            self->shouldHandleReopen();
    };

    // 1. One instance per user: a second launch hands over its links and ends here.
    if (!application.claimSingleInstance(links))
        return false;

    // The status icon goes up first: the desktop shows it while the rest of the launch runs.
    std::unique_ptr<platform::StatusItem> icon = StatusMenuController::makeItem();
    // 2. The tools, in their fixed order.
    std::vector<std::shared_ptr<ToolModule>> tools = makeTools(*m_context, m_factories);
    // 3. The former stand-alone applications' settings and data, once.
    std::vector<ToolInfo> infos;
    for (const auto& tool : tools)
        infos.push_back(tool->info());
    LegacyApps::importIfNeeded(*m_context->standardDefaults(), infos);
    // 4. The main menu; 5. Dock presence.
    m_context->mainMenu().install([self] {
        if (self)
            self->showSettings(std::nullopt);
    });
    m_context->dockPresence().start();
    // 6. The registry; 7. the one way to open settings.
    m_registry = std::make_unique<ToolRegistry>(m_context->standardDefaults(), std::move(tools));
    m_context->setOpenSettingsHandler([self](const std::optional<QString>& toolId) {
        if (self)
            self->showSettings(toolId);
    });
    // 8. The status item and its panel.
    m_statusMenu =
        std::make_unique<StatusMenuController>(m_context->panelState(), *m_registry, std::move(icon));
    m_statusMenu->onOpenSettings = [self](const std::optional<QString>& toolId) {
        if (self)
            self->showSettings(toolId);
    };
    // 9. The tools that are switched on.
    for (const auto& tool : m_registry->tools()) {
        if (m_registry->isEnabled(tool->info().id))
            tool->start();
    }
    // Settings files found damaged started anew; the log is on a terminal no tray user sees.
    platform::service<platform::Preferences>().observeSetAside(
        [self](const platform::Preferences::SetAsideSuite& suite) {
            if (self)
                self->tellSetAside(suite.name);
        });
    // 10. Replaced applications quitting reach the tools that took their place.
    QStringList replaced;
    for (const auto& tool : m_registry->tools())
        replaced += tool->info().replacesBundleIDs;
    ToolRegistry* registry = m_registry.get();
    m_replacedAppWatch = platform::service<platform::Workspace>().observeTerminations(
        replaced, [registry](const QString& identity) { registry->applicationDidTerminate(identity); });
    // Links given on this first launch's command line wait like any other until ready.
    QList<QUrl> initial;
    for (const QString& text : links)
        initial.append(QUrl(text));
    receiveLinks(initial, std::nullopt);
    // 11. Links may now flow.
    m_context->urlRouting().markReady();
    // 12. The very first launch opens the settings.
    const auto& standard = m_context->standardDefaults();
    if (!standard->boolValue(kHasLaunchedKey)) {
        standard->set(kHasLaunchedKey, true);
        showSettings(std::nullopt);
    }
    // On a Wayland desktop, which tools cannot work there, once.
    WaylandNotice::showOnce(*standard, infos);
    return true;
}

void AppDelegate::tellSetAside(const QString& suiteName) {
    QString name = suiteName;
    if (suiteName == m_context->standardDefaults()->name())
        name = "Geral";
    for (const auto& tool : m_registry->tools()) {
        if (Orbel::defaultsDomain(tool->info().id) == suiteName)
            name = tool->info().name;
    }
    if (m_setAsideSettings.contains(name))
        return;
    m_setAsideSettings << name;
    // One notice naming every settings file set aside so far: a later one takes its place.
    const QString message =
        QString("Ajustes danificados voltaram ao padrão: %1.").arg(m_setAsideSettings.join(", "));
    auto& notifications = platform::service<platform::UserNotifications>();
    if (notifications.isAuthorized())
        notifications.post({"orbel.settings-set-aside", "Ajustes deixados de lado",
                            message + " O arquivo antigo ficou ao lado, com “.corrupt” no nome.", false});
    else
        // A toast is one short line: the names are what matters.
        m_context->toast().show(message, "exclamationmark.triangle.fill", std::nullopt,
                                kSetAsideToastSeconds);
}

void AppDelegate::willTerminate() {
    if (m_registry)
        m_registry->stopAll();
}

bool AppDelegate::shouldHandleReopen() {
    if (!m_context->dockPresence().hasRealWindows()) {
        showSettings(std::nullopt);
        return false;
    }
    return true;
}

void AppDelegate::showSettings(const std::optional<QString>& toolId) {
    if (m_settingsPresenter) {
        m_settingsPresenter(toolId);
        return;
    }
    if (!m_registry)
        return;
    if (!m_settingsWindow)
        m_settingsWindow = std::make_unique<SettingsWindowController>(*m_context, *m_registry);
    m_settingsWindow->present(toolId);
}

void AppDelegate::refuseLink(const QUrl& link) {
    platform::service<platform::Log>().info(
        platform::kProductCategory,
        QString("link recusado (só http e https): %1").arg(platform::Log::quoted(link.toString())));
    // The desktop sent it, so no terminal shows the log: the user is told the link did not open.
    const QString scheme = link.scheme().toLower().left(kShownSchemeLength);
    const bool webScheme = scheme == "http" || scheme == "https";
    const QString message = scheme.isEmpty() || webScheme
                                ? QString("Link recusado: não é um endereço da web")
                                : QString("Link recusado: “%1:” não abre aqui, só http e https").arg(scheme);
    m_context->toast().show(message, "exclamationmark.triangle.fill", std::nullopt, kRefusedLinkToastSeconds);
}

void AppDelegate::receiveLinks(const QList<QUrl>& links, std::optional<qint64> senderPid) {
    URLRouting::Sender sender;
    if (senderPid && *senderPid > 0)
        sender = platform::service<platform::Workspace>().runningApplication(*senderPid);
    for (const QUrl& link : links) {
        if (!URLRouting::isWebLink(link)) {
            refuseLink(link);
            continue;
        }
        m_context->urlRouting().receive(link, sender);
    }
}

} // namespace orbel
