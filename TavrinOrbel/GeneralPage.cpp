/*
 * Builds the settings home page once, section by section, and afterwards keeps only its changing
 * parts current. A repeating timer that runs while the page is shown calls refreshState(), which
 * reads the login item again and goes through bumpTick() to redraw the login rows and the list of
 * replaced applications. Tool cards are refreshed by the registry's signal instead, and the dock
 * mode changes only through its picker. User actions write through bindings to the registry, the
 * login item or the dock presence.
 */
#include "GeneralPage.h"

#include "OrbelCore/AdaptiveGridLayout.h"
#include "SettingsNavigation.h"
#include "TavrinIcon.h"
#include "ToolCard.h"
#include "ToolRegistry.h"

#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/LoginItem.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/PlatformWords.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsHeader.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel {

const QString GeneralPage::kSubtitle = QStringLiteral("Um app só, várias ferramentas para o ") +
                                       words::kComputer + ". Ligue as que você usa; as outras ficam quietas.";
const QString GeneralPage::kPermissionsFooter =
    QStringLiteral("Concedidas uma vez, valem para todas as ferramentas.");

namespace {

constexpr int kCardColumnWidth = 240;
constexpr int kCardSpacing = 10;
constexpr int kIconSide = 24;
constexpr qreal kHeaderIconSize = 48;

// An item still waiting for the system's approval counts as on, so the switch stays on after the
// user's request while the approval notice tells what is missing.
bool loginItemCountsAsOn() {
    return LoginItem::isEnabled() || LoginItem::requiresApproval();
}

} // namespace

// The login state and dock mode are read in the initializer list, before the rows whose bindings
// return them exist. The two calls at the end need the sections built first: showLoginState() uses
// the login row, notice and error label without null checks, and rebuildLegacyRows() does the same
// with the legacy section.
GeneralPage::GeneralPage(ToolRegistry& registry, SettingsNavigation& navigation, DockPresence& dockPresence,
                         QWidget* parent)
    : QWidget(parent), m_registry(registry), m_navigation(navigation), m_dockPresence(dockPresence),
      m_launchAtLogin(loginItemCountsAsOn()), m_dockMode(dockPresence.mode()) {
    setAccessibleName(navigationTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_form = new SettingsForm(this);
    layout->addWidget(m_form);

    m_form->addSection(makeHeader());
    m_form->addSection(makeToolsSection());
    m_form->addSection(makePermissionsSection());
    m_form->addSection(makeGeneralSection());
    m_legacySection = new SettingsSection("Apps avulsos");
    m_legacySection->setFooter(legacyFooter());
    m_form->addSection(m_legacySection);

    // The signal carries only the tool's id, so the matching card is looked up by it; this also
    // catches a tool switched from somewhere other than its own card.
    connect(&m_registry, &ToolRegistry::enabledChanged, this, [this](const QString& id) {
        for (ToolCard* card : m_cards) {
            if (card->tool()->info().id == id)
                card->refresh();
        }
    });
    showLoginState();
    rebuildLegacyRows();
}

QString GeneralPage::legacyFooter() {
    return QStringLiteral(
               "O Orbel faz o que estes apps fazem. Abertos junto, eles disputam os mesmos atalhos. Na "
               "primeira abertura, os ajustes e o histórico do Vistrel, do Ambrix e do Halvex foram "
               "copiados para cá (os originais ficaram intactos). Se algum deles abre ") +
           words::kSessionStart + ", tire-o dos aplicativos que o " + words::kSystem + " abre " +
           words::kSessionStart + ".\n\nVersão " + Orbel::version() + " · tudo fica só neste " +
           words::kComputer + ", em " + Orbel::displayPath(Orbel::supportDirectory()) + ".";
}

QString GeneralPage::legacyStatus(bool running, const QString& toolName) {
    return (running ? QStringLiteral("Aberto · substituído por ")
                    : QStringLiteral("Fechado · substituído por ")) +
           toolName;
}

QWidget* GeneralPage::makeHeader() {
    auto* section = new SettingsSection;
    section->addRow(
        new SettingsHeader(Orbel::name, kSubtitle, std::nullopt, new TavrinIcon(kHeaderIconSize)));
    return section;
}

SettingsSection* GeneralPage::makeToolsSection() {
    auto* section = new SettingsSection("Ferramentas");
    // The cards draw their own backgrounds straight on the form.
    section->setCardless(true);
    auto* grid = new QWidget;
    auto* layout = new AdaptiveGridLayout(kCardColumnWidth, kCardSpacing, grid);
    for (const auto& tool : m_registry.tools()) {
        // Copied by value into the callbacks below, which run long after this loop iteration has
        // ended. The switch reads and writes the registry directly, so the page holds no second
        // copy of the enabled state.
        const QString id = tool->info().id;
        auto* card = new ToolCard(
            tool,
            Binding<bool>{[this, id] { return m_registry.isEnabled(id); },
                          [this, id](const bool& on) { m_registry.setEnabled(id, on); }},
            [this, id] { m_navigation.setSelection(id); }, grid);
        layout->addWidget(card);
        m_cards.push_back(card);
    }
    section->addRow(grid);
    return section;
}

SettingsSection* GeneralPage::makePermissionsSection() {
    auto* section = new SettingsSection("Permissões");
    for (const SystemPermission& permission : SystemPermission::allCases()) {
        auto* row = new PermissionRow(permission, std::nullopt);
        m_permissionRows.push_back(row);
        section->addRow(row);
    }
    section->setFooter(kPermissionsFooter);
    return section;
}

// The approval notice and the error label are always created and added as rows; showLoginState()
// decides later which of them is visible.
SettingsSection* GeneralPage::makeGeneralSection() {
    auto* section = new SettingsSection("Geral");
    m_loginRow = new SettingsSwitchRow(
        new SettingsLabel("Abrir ao iniciar sessão", std::nullopt, QString("power"), SystemColor::indigo),
        Binding<bool>{[this] { return m_launchAtLogin; }, [this](const bool& on) { setLaunchAtLogin(on); }});
    section->addRow(m_loginRow);

    m_approvalNotice = new QWidget;
    auto* approval = new QHBoxLayout(m_approvalNotice);
    approval->setContentsMargins(0, 0, 0, 0);
    auto* notice =
        new KitLabel(QStringLiteral("O ") + words::kSystem +
                         " está esperando sua aprovação para abrir o Orbel " + words::kSessionStart + ".",
                     theme::textFont(theme::TextStyle::callout), KitLabel::Style::secondary);
    notice->setWraps(true);
    approval->addWidget(notice, 1, Qt::AlignVCenter);
    auto* openSettings = new QPushButton("Abrir Ajustes");
    connect(openSettings, &QPushButton::clicked, this, [] { LoginItem::openSystemSettings(); });
    approval->addWidget(openSettings, 0, Qt::AlignVCenter);
    section->addRow(m_approvalNotice);

    m_errorLabel =
        new KitLabel(QString(), theme::textFont(theme::TextStyle::callout), KitLabel::Style::primary);
    m_errorLabel->setTint(SystemColor::red);
    m_errorLabel->setWraps(true);
    section->addRow(m_errorLabel);

    QStringList titles;
    for (DockPresence::Mode mode : DockPresence::allModes())
        titles << DockPresence::title(mode);
    // The picker speaks in row indexes and the page in modes. The titles above and both callbacks
    // walk allModes() in the same order, so an index means the same mode everywhere; a different
    // order in one of them would select the wrong mode.
    m_dockRow = new SettingsPickerRow(
        new SettingsLabel(QStringLiteral("Ícone na ") + words::kTaskbar, std::nullopt,
                          QString("dock.rectangle"), SystemColor::indigo),
        titles,
        Binding<int>{
            [this] {
                // Held in a local so that both iterators come from the same container. If the
                // current mode is not in the list, the result equals the number of modes, which is
                // one past the last title.
                const auto modes = DockPresence::allModes();
                return static_cast<int>(std::find(modes.begin(), modes.end(), m_dockMode) - modes.begin());
            },
            [this](const int& index) {
                const auto modes = DockPresence::allModes();
                // Ignores an index outside the list, such as -1 for no selection, and a choice
                // that changes nothing, so setMode() is called only for a real change. With two
                // modes, indexes 0 and 1 are accepted and 2 is dropped.
                if (index < 0 || index >= static_cast<int>(modes.size()) || modes[index] == m_dockMode)
                    return;
                m_dockMode = modes[index];
                m_dockPresence.setMode(m_dockMode);
            }});
    section->addRow(m_dockRow);
    return section;
}

// The result of the request sets only the error text. The switch follows what the login item
// reports afterwards, not the value asked for: if turning it on fails, the state is read back as
// off and the switch returns to off with the reason shown below it.
void GeneralPage::setLaunchAtLogin(bool on) {
    const platform::Result result = LoginItem::set(on);
    if (result.ok) {
        m_launchError.reset();
    } else {
        // The user must see that it failed even when the system gives no reason.
        m_launchError = result.message.isEmpty()
                            ? QStringLiteral("Não foi possível mudar a abertura ao iniciar sessão.")
                            : result.message;
    }
    m_launchAtLogin = loginItemCountsAsOn();
    showLoginState();
}

// Redraws the login rows from m_launchAtLogin and m_launchError, so callers update those first.
// The approval state is not cached but asked for here. An error stays visible across timer
// refreshes, since only a later successful change in setLaunchAtLogin() clears it.
void GeneralPage::showLoginState() {
    m_loginRow->refresh();
    m_approvalNotice->setVisible(LoginItem::requiresApproval());
    m_errorLabel->setText(m_launchError.value_or(QString()));
    m_errorLabel->setVisible(m_launchError.has_value());
}

// The login item can be changed in the system's own settings while this page is open, so the
// cached value is read again before the redraw.
void GeneralPage::refreshState() {
    m_launchAtLogin = loginItemCountsAsOn();
    bumpTick();
}

// Also called straight after a quit request, so the list is looked at again without waiting for
// the next timer pass. It does not read the cached login value again; refreshState() does that
// first.
void GeneralPage::bumpTick() {
    ++m_tick;
    showLoginState();
    rebuildLegacyRows();
}

// Works in two passes: it collects the replaced applications that are installed, then compares a
// text summary of them with the one last shown and rebuilds the rows only when they differ. It
// runs on every timer pass, so the unchanged case must leave the widgets alone.
void GeneralPage::rebuildLegacyRows() {
    std::vector<ToolInfo> infos;
    for (const auto& tool : m_registry.tools())
        infos.push_back(tool->info());
    std::vector<LegacyApps::App> installed;
    for (const LegacyApps::App& app : LegacyApps::apps(infos)) {
        if (app.applicationPath())
            installed.push_back(app);
    }

    // What the rows show; rows that would come out the same stay, so a focused button keeps
    // its focus.
    QStringList shown;
    // One entry holds what is visible in a row: id, name and running state, parted by line breaks.
    // When an open application closes, its last part goes from "1" to "0", the lists differ and
    // the row is made again without its quit button.
    for (const LegacyApps::App& app : installed)
        shown << app.bundleID + "\n" + app.displayName() + "\n" + (app.isRunning() ? "1" : "0");
    // Done before the early return, so the heading and footer are hidden when none of the
    // applications is installed, even if there are no rows to rebuild.
    m_legacySection->setVisible(!installed.empty());
    // The row count is checked too, so that a matching summary counts only if the section really
    // holds that many rows. On the first call with nothing installed, both lists are empty and the
    // count is 0, so nothing is built.
    if (shown == m_legacyShown && m_legacySection->rowCount() == static_cast<int>(installed.size()))
        return;
    m_legacyShown = shown;

    m_legacySection->clearRows();
    // The entries hold plain pointers to the widgets of the old rows, so they are dropped together
    // with those rows.
    m_legacyRows.clear();
    auto& workspace = platform::service<platform::Workspace>();
    for (const LegacyApps::App& app : installed) {
        // Asked again after the first pass, so the application may have been removed in between;
        // the row then simply has no icon.
        const auto path = app.applicationPath();
        const bool running = app.isRunning();
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        if (path)
            line->addWidget(new IconView(workspace.icon(*path), kIconSide, row), 0, Qt::AlignVCenter);
        auto* text = new QVBoxLayout;
        text->setSpacing(1);
        auto* name = new KitLabel(app.displayName(), theme::textFont(theme::TextStyle::body),
                                  KitLabel::Style::primary, row);
        auto* status =
            new KitLabel(legacyStatus(running, app.toolName), theme::textFont(theme::TextStyle::caption),
                         KitLabel::Style::secondary, row);
        if (running)
            status->setTint(SystemColor::orange);
        text->addWidget(name);
        text->addWidget(status);
        line->addLayout(text, 1);
        // Stays null for a closed application, and is stored that way in the row's entry, so users
        // of legacyRows() must check it.
        QPushButton* quit = nullptr;
        if (running) {
            quit = new QPushButton("Fechar", row);
            // The application is captured by value because the list it comes from is local to this
            // method, while the click comes later. Quitting is only a request: if the application
            // is still running at the redraw, the row remains as it is and a later timer pass
            // picks up the change.
            connect(quit, &QPushButton::clicked, this, [this, app] {
                app.quit();
                bumpTick();
            });
            line->addWidget(quit, 0, Qt::AlignVCenter);
        }
        auto* reveal = new QPushButton(words::kRevealInFolder, row);
        reveal->setFlat(true);
        reveal->setCursor(Qt::PointingHandCursor);
        // Without a bezel the title is drawn in the page's own text colour.
        QPalette palette = reveal->palette();
        palette.setColor(QPalette::ButtonText, theme::primary());
        reveal->setPalette(palette);
        connect(reveal, &QPushButton::clicked, this, [app] { app.revealInFinder(); });
        line->addWidget(reveal, 0, Qt::AlignVCenter);
        m_legacySection->addRow(row);
        m_legacyRows.push_back({app, name, status, quit, reveal});
    }
}

// An active handle means polling is already under way, and a further show event must not start it
// again. Otherwise the page refreshes at once, so that it does not open with values from before it
// was hidden, and then repeats every 1.5 seconds.
void GeneralPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_refresh.isActive())
        return;
    refreshState();
    m_refresh = platform::service<platform::Scheduler>().every(platform::Duration(kRefreshInterval),
                                                               [this] { refreshState(); });
}

// Releasing the handle also makes isPolling() false, which is what lets the next showEvent()
// refresh and start the timer again.
void GeneralPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off screen the page asks nothing.
    m_refresh.release();
}

} // namespace orbel
