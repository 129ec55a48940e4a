/*
 * Routes each link that reaches the program: route() gets a decision from the model and then opens
 * the link, asks through the prompt, or hands it to the fallback browser. open() records the link
 * before launching and takes the record back if the launch fails. To become the default browser,
 * makeDefault() first settles the fallback and then claims the two web schemes in turn;
 * restoreDefault() gives the same schemes to another browser. Callbacks that may run after the
 * tool is destroyed hold a share of m_alive and check it before touching the tool.
 */
#include "BrowserTool.h"

#include "BrowserInfo.h"
#include "BrowserPanelView.h"
#include "BrowserPrompt.h"
#include "BrowserSettingsView.h"
#include "ChromiumProfiles.h"
#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/OrbelToast.h"
#include "OrbelCore/SymbolIcons.h"
#include "Platform/Application.h"
#include "Platform/KeyboardLayout.h"
#include "Platform/Log.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QMenu>

namespace orbel::browser {

namespace {

constexpr char kToolLogCategory[] = "Navegador";
constexpr char kWarningSymbol[] = "exclamationmark.triangle";
constexpr double kWarningSeconds = 4;

QString behaviorShortName(NoRuleBehavior behavior) {
    // There is no default case, so a compiler that checks enum switches can point out a new
    // behavior without a name here.
    switch (behavior) {
    case NoRuleBehavior::askAll:
        return "Perguntar";
    case NoRuleBehavior::askRunning:
        return "Só abertos";
    case NoRuleBehavior::always:
        return "Sempre o mesmo";
    }
    return {};
}

} // namespace

// The prompt is built from m_profiles and m_toast. Members are initialized in the order the class
// declares them, so m_prompt must stay declared after both.
BrowserTool::BrowserTool(AppContext& context)
    : m_context(context), m_model(context.model<BrowserModel>()), m_profiles(context.model<ProfileCache>()),
      m_routing(context.urlRouting()), m_toast(context.toast()),
      m_prompt(std::make_unique<BrowserPrompt>(m_profiles, m_toast)) {}

// Callbacks own a share of the flag, not a pointer into the tool, so they can still read it once
// the tool is gone.
BrowserTool::~BrowserTool() {
    *m_alive = false;
}

ToolInfo BrowserTool::info() const {
    return toolInfo();
}

void BrowserTool::start() {
    if (m_running)
        return;
    m_running = true;
    m_routing.setHandler([this, alive = m_alive](const QUrl& link, const URLRouting::Sender& sender) {
        if (*alive)
            route(link, sender, false);
    });
    // Starting the tool refreshes the profiles only where reading them is already allowed.
    if (m_profiles.allowed())
        m_profiles.refresh(m_model.targets());
    repairFallback();
}

void BrowserTool::stop() {
    if (!m_running)
        return;
    m_running = false;
    // The handler is removed before the prompt closes, so that no new link can join the queue
    // being emptied.
    m_routing.setHandler({});
    // The link on screen is dropped with its prompt; those still waiting were never offered.
    for (const QUrl& waiting : m_prompt->close())
        m_routing.openInFallback(waiting);
}

void BrowserTool::route(const QUrl& link, const URLRouting::Sender& sender, bool forceAsk) {
    // A bit test, so Option counts even when other modifiers are held with it.
    const bool optionHeld =
        (platform::service<platform::KeyboardLayout>().heldModifiers() & platform::ModifierFlag::option) != 0;
    // A sender with an empty name counts as no source, which keeps an empty text out of the
    // record.
    const std::optional<QString> source =
        sender && !sender->name.isEmpty() ? std::optional(sender->name) : std::nullopt;
    // `forceAsk` bypasses the model's decision altogether and offers every visible target.
    const BrowserModel::Decision decision = forceAsk ? BrowserModel::Decision::ask(m_model.visibleTargets())
                                                     : m_model.decide(link, sender, optionHeld);
    // An open decision must carry at least one target: the first is taken without checking for an
    // empty list.
    if (decision.kind == BrowserModel::Decision::Kind::open) {
        open(link, decision.targets.front(), source);
        return;
    }
    // With nothing to offer, the prompt is not shown and the fallback browser takes the link.
    if (decision.targets.empty()) {
        m_routing.openInFallback(link);
        return;
    }
    // The prompt answers later, so the link and source are captured by copy. Without a choice,
    // this callback opens nothing and records nothing.
    m_prompt->show(link, decision.targets, source,
                   [this, alive = m_alive, link, source](const std::optional<BrowserTarget>& chosen) {
                       if (*alive && chosen)
                           open(link, *chosen, source);
                   });
}

void BrowserTool::open(const QUrl& link, const BrowserTarget& target, const std::optional<QString>& source) {
    // Recorded first, so that a launch failing at once can take back where it opened.
    const QUuid entry = m_model.noteRouted(link, target, source);
    // The label is copied because `target` is a reference, in route() to an element of a local
    // decision, which may be gone when the launch answers. The entry's id lets the failure take
    // back exactly this record.
    auto failed = [this, alive = m_alive, link, label = target.label, entry](const platform::Result& result) {
        if (result.ok)
            return;
        // Logging needs only a platform service, so it comes before the check and happens even
        // when the tool is gone.
        platform::service<platform::Log>().error(kToolLogCategory, result.message);
        if (!*alive)
            return;
        // The link is not lost: the fallback browser takes it, and the user hears why.
        m_model.noteNotOpened(entry);
        m_routing.openInFallback(link);
        m_toast.show(QString("Não abriu em %1; o link foi para o navegador reserva").arg(label),
                     kWarningSymbol, std::nullopt, kWarningSeconds);
    };
    auto& workspace = platform::service<platform::Workspace>();
    if (!target.profile) {
        workspace.openURLs({link}, target.appPath, failed);
    } else if (ChromiumProfiles::isSingleComponent(*target.profile)) {
        // A new instance, so the profile is honoured even while the browser runs.
        workspace.launch(target.appPath, {"--profile-directory=" + *target.profile}, {link}, failed);
    } else {
        // The same path as a failed launch: the record is taken back and the link still reaches
        // the fallback browser.
        failed(platform::Result::failure(QString("perfil inválido: \"%1\"").arg(*target.profile)));
    }
}

std::optional<QString> BrowserTool::firstUsableBrowser() const {
    const std::vector<BrowserTarget> usable = m_model.visibleTargets();
    // Plain browsers win over profiles whatever their order: with a Chrome profile first and
    // Firefox second, Firefox is returned. If there are only profiles, the first one's application
    // is returned, without its profile.
    for (const BrowserTarget& target : usable) {
        if (!target.profile)
            return target.appPath;
    }
    if (!usable.empty())
        return usable.front().appPath;
    return std::nullopt;
}

void BrowserTool::repairFallback() {
    const auto fallback = m_routing.fallbackBrowser();
    if (!fallback)
        return;
    const auto identity = platform::service<platform::Workspace>().applicationIdentity(*fallback);
    // Only a fallback known not to be a browser is replaced; one without an identity is left
    // alone. When no target is usable, nullopt is passed on.
    if (identity && BrowserModel::notBrowsers().contains(*identity))
        m_routing.setFallbackBrowser(firstUsableBrowser());
}

void BrowserTool::makeDefault() {
    URLRouting::currentDefaultBrowser([this, alive = m_alive](std::optional<QString> current) {
        if (!*alive)
            return;
        auto& workspace = platform::service<platform::Workspace>();
        const auto identity = current ? workspace.applicationIdentity(*current) : std::nullopt;
        // The program itself must not become its own fallback, or the links it hands on would come
        // back to it. When the current default does not qualify, a fallback already stored is
        // kept, and only a missing one is filled from the targets.
        const bool isBrowser = identity && !identity->isEmpty() && *identity != Orbel::bundleID() &&
                               !BrowserModel::notBrowsers().contains(*identity);
        // The browser we take over from keeps the links we cannot place.
        if (current && isBrowser)
            m_routing.setFallbackBrowser(*current);
        else if (!m_routing.fallbackBrowser())
            m_routing.setFallbackBrowser(firstUsableBrowser());
        platform::service<platform::Application>().activateSelf();
        // The program's own application has to be installed before its path can be made the
        // default. On failure nothing is changed, and the model is refreshed to show the actual
        // state.
        if (const platform::Result installed = workspace.installOwnApplication(); !installed) {
            reportDefaultFailure(installed.message);
            refreshIsDefault();
            return;
        }
        setDefaultBrowser(workspace.ownApplicationPath());
    });
}

void BrowserTool::restoreDefault() {
    // The stored fallback comes first, then the system's browser; without either, the role stays
    // where it is and the failure is reported.
    auto browser = m_routing.fallbackBrowser();
    if (!browser)
        browser = platform::service<platform::Workspace>().systemBrowser();
    if (!browser) {
        reportDefaultFailure("não há outro navegador a quem devolver os links");
        return;
    }
    platform::service<platform::Application>().activateSelf();
    setDefaultBrowser(*browser);
}

// The https request starts in the completion of the http one, so the two never overlap, and
// `appPath` is captured by copy to last until then. Each refusal is reported on its own, so two
// refusals give two reports. The model is refreshed only after the second answer.
void BrowserTool::setDefaultBrowser(const QString& appPath) {
    auto& workspace = platform::service<platform::Workspace>();
    // "https" is asked for whatever "http" answered; the model shows the state at the end.
    workspace.setDefaultApplicationForScheme(
        "http", appPath, [this, alive = m_alive, appPath](platform::Result http) {
            if (!*alive)
                return;
            if (!http)
                reportDefaultFailure(http.message);
            platform::service<platform::Workspace>().setDefaultApplicationForScheme(
                "https", appPath, [this, alive](platform::Result https) {
                    if (!*alive)
                        return;
                    if (!https)
                        reportDefaultFailure(https.message);
                    refreshIsDefault();
                });
        });
}

void BrowserTool::reportDefaultFailure(const QString& message) {
    // The detailed message goes to the log and the signal; the toast shows only a general text.
    platform::service<platform::Log>().error(kToolLogCategory,
                                             "não foi possível trocar o navegador padrão: " + message);
    m_toast.show("Não foi possível trocar o navegador padrão", kWarningSymbol, std::nullopt, kWarningSeconds);
    emit defaultChangeFailed(message);
}

void BrowserTool::refreshIsDefault() {
    // The answer arrives through a callback, so code after a call to refreshIsDefault cannot count
    // on the model being up to date.
    URLRouting::isOrbelDefault([this, alive = m_alive](bool isDefault) {
        if (*alive)
            m_model.setIsDefault(isDefault);
    });
}

void BrowserTool::appendMenuItems(QMenu* menu) {
    refreshIsDefault();
    // Offered only once the desktop has answered that another browser is the default; while the
    // state is unknown, the item is left out.
    if (m_model.isDefaultKnown() && !m_model.isDefault()) {
        menu->addAction(new ActionMenuItem(
            "Tornar o Orbel o navegador padrão…", QString(kWarningSymbol), "", 0,
            [this, alive = m_alive] {
                if (*alive)
                    makeDefault();
            },
            menu));
    }
    auto* behaviors = new QMenu(menu);
    // The wrapper checks the flag before each choice runs, which is why the choices passed in can
    // capture a bare `this`.
    auto addChoice = [&](const QString& title, bool checked, std::function<void()> choose) {
        auto* item = new ActionMenuItem(
            title, std::nullopt, "", 0,
            [alive = m_alive, choose = std::move(choose)] {
                if (*alive)
                    choose();
            },
            behaviors);
        item->setCheckable(true);
        item->setChecked(checked);
        behaviors->addAction(item);
    };
    const NoRuleBehavior behavior = m_model.behavior();
    addChoice("Perguntar, com todos os navegadores", behavior == NoRuleBehavior::askAll,
              [this] { m_model.setBehavior(NoRuleBehavior::askAll); });
    addChoice("Perguntar, só com os abertos", behavior == NoRuleBehavior::askRunning,
              [this] { m_model.setBehavior(NoRuleBehavior::askRunning); });
    behaviors->addSeparator();
    for (const BrowserTarget& target : m_model.visibleTargets()) {
        // Both parts are needed: a fixed target can stay stored while the behavior is to ask, and
        // it must not look selected then.
        const bool checked = behavior == NoRuleBehavior::always && m_model.alwaysTargetID() == target.id;
        addChoice("Sempre " + target.label, checked, [this, id = target.id] {
            // The target is set before the behavior, so that "always" does not take effect with
            // the previous target.
            m_model.setAlwaysTargetID(id);
            m_model.setBehavior(NoRuleBehavior::always);
        });
    }
    auto* head =
        new QAction(SymbolIcons::icon(info().symbol), "Sem regra: " + behaviorShortName(behavior), menu);
    // QAction::setMenu does not take ownership; the submenu is deleted with `menu`, its parent.
    head->setMenu(behaviors);
    menu->addAction(head);
}

QWidget* BrowserTool::makeMenuPanel(PanelDismiss dismiss) {
    refreshIsDefault();
    return new BrowserPanelView(*this, std::move(dismiss));
}

QWidget* BrowserTool::makeSettingsView() {
    // Created without a parent, so whoever receives the view must give it one or delete it.
    return new BrowserSettingsView(*this);
}

} // namespace orbel::browser
