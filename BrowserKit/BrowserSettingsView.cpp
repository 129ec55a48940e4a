/*
 * Builds the settings page for the browser tool and keeps it in step with BrowserModel. Controls
 * write to the model or the tool, whose signals come back to rebuild functions that empty a
 * section and fill it again from current values. Lists of shown ids tell a changed list from an
 * edited item, so that typing does not destroy the row being typed in. The default browser and a
 * running Choosy are also polled while the page is visible. Slow answers arrive through callbacks
 * that first check that the page still exists, and the results they leave in members are read by
 * the next rebuild.
 */
#include "BrowserSettingsView.h"

#include "BrowserSettingsRows.h"
#include "BrowserTool.h"
#include "ChromiumProfiles.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/ApplicationPicker.h"
#include "OrbelCore/Binding.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/AppInfo.h"
#include "Platform/FileSystem.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"
#include "ProfileCache.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel::browser {

namespace {

// Seconds between two checks of the default browser while the page is visible; hideEvent ends the
// checks.
constexpr double kDefaultPollSeconds = 2;

// A missing path gives an empty string, so callers need not dereference the optional themselves.
QString appName(const std::optional<QString>& appPath) {
    return appPath ? BrowserTarget::appName(*appPath) : QString();
}

// Passing the owner to the constructor installs the layout on it. Widgets added later are then
// adopted by the owner, which is why many rows create their labels without a parent.
QHBoxLayout* buttonRow(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    return row;
}

// The parent is also the context of the connection: when the row is destroyed in a rebuild, the
// connection and the stored action go with it.
QPushButton* button(const QString& title, QWidget* parent, std::function<void()> action) {
    auto* pushButton = new QPushButton(title, parent);
    QObject::connect(pushButton, &QPushButton::clicked, parent, std::move(action));
    return pushButton;
}

// Comes back without a parent, so the caller has to hand it to a layout or a section that takes it
// in.
KitLabel* caption(const QString& text) {
    auto* label = new KitLabel(text, theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary);
    label->setWraps(true);
    return label;
}

// A failed read on Linux is the browser's folder missing or closed to us: name the folder.
QString unreadFoldersDetail(const QStringList& folders) {
    // Two folders A and B give " em A, B" in the sentence; with an empty list that part drops out
    // and the sentence still reads whole.
    QStringList shown;
    for (const QString& folder : folders)
        shown << Orbel::displayPath(folder);
    const QString where = shown.isEmpty() ? QString() : " em " + shown.join(", ");
    return "Não deu para ler os dados do navegador" + where +
           ". Confira se a pasta existe e pode ser lida, e tente de novo.";
}

// Keeps the order of the list, so comparing two results finds an added, removed or moved item. A
// changed label or value leaves the ids equal and goes unnoticed, which is what the signal
// handlers rely on.
template <typename T> std::vector<QUuid> idsOf(const std::vector<T>& items) {
    std::vector<QUuid> ids;
    for (const T& item : items)
        ids.push_back(item.id);
    return ids;
}

} // namespace

// Connects the model before the first fill at the end, so a later change reaches sections that
// already exist. The four member sections start empty and get their rows from the rebuild
// functions.
BrowserSettingsView::BrowserSettingsView(BrowserTool& tool, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_defaultSection(new SettingsSection),
      m_targetsSection(new SettingsSection("Navegadores")), m_rulesSection(new SettingsSection("Regras")),
      m_behaviorSection(new SettingsSection("Sem regra")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_targetsSection->setFooter(
        "Na ordem em que aparecem na pergunta (1, 2, 3…). Um pontinho embaixo do ícone, na "
        "pergunta, mostra os navegadores abertos.");
    m_rulesSection->setFooter(
        "A primeira que bater decide. \"O link contém\" vale para qualquer parte do endereço "
        "(domínio, caminho). \"Veio do app\" usa o app onde você clicou no link.");
    m_behaviorSection->setFooter(
        "\"Só com os abertos\": com um navegador só aberto, o link vai direto para ele; com "
        "nenhum, a pergunta mostra todos.");
    // Needs no member: its only row is made here and is never rebuilt, so a link typed into it
    // survives changes in the other sections.
    auto* testSection = new SettingsSection("Testar");
    testSection->setFooter("Abre o link como se você tivesse clicado nele, passando pelas regras.");
    testSection->addRow(makeTestRow());
    for (SettingsSection* section :
         {m_defaultSection, m_targetsSection, m_rulesSection, m_behaviorSection, testSection})
        layout->addWidget(section);

    BrowserModel& model = m_tool.model();
    connect(&model, &BrowserModel::isDefaultChanged, this, &BrowserSettingsView::rebuildDefault);
    // Typing in a row's field changes its item but not the list: that row stays, and keeps the focus.
    connect(&model, &BrowserModel::targetsChanged, this, [this] {
        // m_shownTargets is what rebuildTargets last drew. Equal ids in equal order mean the rows
        // on screen still match the list, so they are left alone.
        if (idsOf(m_tool.model().targets()) != m_shownTargets)
            rebuildTargets();
        // Runs even for a mere label edit. The rule buttons depend on which targets are visible,
        // and the "Abrir sempre em" picker lists the labels, so both would go stale if they waited
        // for a change of ids.
        rebuildRules();
        rebuildBehavior();
    });
    connect(&model, &BrowserModel::rulesChanged, this, [this] {
        if (idsOf(m_tool.model().rules()) != m_shownRules)
            rebuildRules();
    });
    connect(&model, &BrowserModel::behaviorChanged, this, &BrowserSettingsView::rebuildBehavior);
    connect(&model, &BrowserModel::alwaysTargetIDChanged, this, &BrowserSettingsView::rebuildBehavior);
    connect(&m_tool, &BrowserTool::defaultChangeFailed, this, [this](const QString& message) {
        // Stored rather than only shown, because polling can rebuild the row at any tick and the
        // message has to come back with it.
        m_defaultError = message;
        rebuildDefault();
    });
    // A browser installed or removed shows as such at once: installed or not, offered or not.
    m_applicationChanges =
        platform::service<platform::Workspace>().observeApplicationChanges([this] { refreshRows(); });
    // refreshRows leaves the default section out, so the first fill needs both calls.
    rebuildDefault();
    refreshRows();
}

// Skips the id comparison on purpose: installing or removing a browser leaves the ids as they were
// but changes what the rows should show.
void BrowserSettingsView::refreshRows() {
    rebuildTargets();
    rebuildRules();
    rebuildBehavior();
}

// Checks once right away, so the page does not show old values for the first two seconds, and then
// at each tick.
void BrowserSettingsView::showEvent(QShowEvent* event) {
    refreshDefault();
    m_tick = platform::service<platform::Scheduler>().every(platform::Duration(kDefaultPollSeconds),
                                                            [this] { refreshDefault(); });
    QWidget::showEvent(event);
}

void BrowserSettingsView::hideEvent(QHideEvent* event) {
    // Lets go of the repeating task that showEvent started, so nothing is polled for a hidden
    // page. The next showEvent starts a new one.
    m_tick = {};
    QWidget::hideEvent(event);
}

// Brings three facts up to date: whether Orbel is the default, whether Choosy runs, and the name
// of the current default browser. The first comes back through isDefaultChanged, the second is
// compared on the spot, and the third is delivered to a callback.
void BrowserSettingsView::refreshDefault() {
    m_tool.refreshIsDefault();
    refreshChoosyRunning();
    URLRouting::currentDefaultBrowser([self = QPointer(this)](std::optional<QString> current) {
        // The page may have been destroyed before the answer came; the QPointer is null then and
        // the answer is dropped.
        if (!self)
            return;
        const std::optional<QString> name = current ? std::optional(appName(current)) : std::nullopt;
        // Rebuilds only on a change. Otherwise the row and its button would be replaced at each
        // tick, even under the mouse: "Chrome" followed by "Chrome" leaves everything in place,
        // while "Chrome" followed by no browser redraws it.
        if (name != self->m_currentDefaultName) {
            self->m_currentDefaultName = name;
            self->rebuildDefault();
        }
    });
}

void BrowserSettingsView::refreshChoosyRunning() {
    const bool running =
        !platform::service<platform::Workspace>().runningApplications(BrowserModel::kChoosyIdentity).empty();
    // Same guard as for the default browser's name: an unchanged answer leaves the row standing.
    if (running != m_choosyRunning) {
        m_choosyRunning = running;
        rebuildDefault();
    }
}

// Ends each running instance and takes the row away without waiting for them to be gone. The flag
// has to be cleared before the rebuild, which reads it to decide whether to add the row.
void BrowserSettingsView::closeChoosy() {
    auto& workspace = platform::service<platform::Workspace>();
    for (const platform::RunningApplication& instance :
         workspace.runningApplications(BrowserModel::kChoosyIdentity))
        workspace.terminate(instance);
    // The next tick brings the row back while one still runs.
    m_choosyRunning = false;
    rebuildDefault();
}

// Tries the fallback set in the tool's routing first, then the system's browser, and ends with a
// generic phrase, so the sentences and the button built from it always have something to name.
QString BrowserSettingsView::fallbackName() const {
    auto fallback = m_tool.routing().fallbackBrowser();
    if (!fallback)
        fallback = platform::service<platform::Workspace>().systemBrowser();
    return fallback ? appName(fallback) : QString("navegador do sistema");
}

// Draws one of three forms: still unknown, Orbel is the default, or another app is. Only the last
// two can carry an error, and only the second can be followed by the Choosy row.
void BrowserSettingsView::rebuildDefault() {
    m_defaultSection->clearRows();
    const bool isDefault = m_tool.model().isDefault();
    auto* row = new QWidget;
    auto* layout = buttonRow(row);
    layout->setSpacing(10);
    if (!m_tool.model().isDefaultKnown()) {
        // No answer from the desktop yet: say so rather than guess either way.
        layout->addWidget(new ToolBadge("hourglass", SystemColor::gray, 22));
        layout->addWidget(new KitLabel("Verificando o navegador padrão…",
                                       theme::textFont(theme::TextStyle::body), KitLabel::Style::secondary),
                          1);
        m_defaultSection->addRow(row);
        // Leaves before the title, the error and the buttons, since those depend on an answer that
        // is not there yet.
        return;
    }
    layout->addWidget(isDefault ? new ToolBadge("checkmark", SystemColor::green, 22)
                                : new ToolBadge("exclamationmark", SystemColor::orange, 22));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // "outro app" stands in until the callback in refreshDefault has delivered a name, and also
    // when it reports no default browser.
    const QString title = isDefault
                              ? QString("O Orbel é o navegador padrão")
                              : "O navegador padrão hoje é " + m_currentDefaultName.value_or("outro app");
    texts->addWidget(new KitLabel(title, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary));
    texts->addWidget(
        caption(isDefault ? "Todo link clicado passa pelas regras abaixo. Com o Navegador desligado, vai "
                            "direto para o " +
                                fallbackName() + "."
                          : QString("Para as regras valerem, os links precisam chegar ao Orbel.")));
    if (m_defaultError) {
        auto* error = caption("Não deu para trocar o navegador padrão: " + *m_defaultError);
        error->setTint(Tint(SystemColor::red));
        texts->addWidget(error);
    }
    // The stretch of 1 gives the spare width to the texts, which keeps the button at the far end
    // of the row.
    layout->addLayout(texts, 1);
    layout->addSpacing(12);
    if (isDefault)
        layout->addWidget(
            button("Voltar para o " + fallbackName(), row, [this] { m_tool.restoreDefault(); }));
    else
        layout->addWidget(button("Tornar padrão…", row, [this] {
            // Forgets the earlier failure before trying again. The old text leaves the page at the
            // next rebuild, and defaultChangeFailed stores a new one if this attempt fails too.
            m_defaultError.reset();
            m_tool.makeDefault();
        }));
    m_defaultSection->addRow(row);
    // The row says that Choosy receives no more links, which holds only while Orbel is the
    // default, so both conditions are needed.
    if (isDefault && m_choosyRunning)
        m_defaultSection->addRow(makeChoosyRow());
}

QWidget* BrowserSettingsView::makeChoosyRow() {
    auto* row = new QWidget;
    auto* layout = buttonRow(row);
    layout->setSpacing(10);
    layout->addWidget(new ToolBadge("checkmark", SystemColor::gray, 22));
    auto* text = new KitLabel("O Choosy não recebe mais links. Pode fechá-lo e tirá-lo dos itens de início.",
                              theme::textFont(theme::TextStyle::callout), KitLabel::Style::primary);
    text->setWraps(true);
    layout->addWidget(text, 1);
    layout->addSpacing(12);
    layout->addWidget(button("Fechar o Choosy", row, [this] { closeChoosy(); }));
    return row;
}

void BrowserSettingsView::rebuildTargets() {
    BrowserModel& model = m_tool.model();
    // Recorded with each rebuild, whoever asked for it. If it lagged behind the rows, the
    // targetsChanged handler would compare against the wrong list.
    m_shownTargets = idsOf(model.targets());
    m_targetsSection->clearRows();
    for (const BrowserTarget& target : model.targets())
        m_targetsSection->addRow(new TargetRow(target, model, m_tool.profiles()));
    // Null when no target has a profile whose pictures could be read; the section then goes
    // without this row.
    if (QWidget* profiles = makeProfilesRow())
        m_targetsSection->addRow(profiles);

    auto* buttons = new QWidget;
    auto* row = buttonRow(buttons);
    row->addWidget(button("Adicionar app…", buttons, [this] { addApp(); }));
    auto* addProfileButton = button("Adicionar perfil…", buttons, [this] { openProfileSheet(); });
    addProfileButton->setToolTip("Chrome, Edge, Brave e outros baseados no Chromium");
    row->addWidget(addProfileButton);
    row->addWidget(button("Procurar instalados", buttons, [this] {
        m_tool.model().addInstalledBrowsers();
        // Draws the rows again even when the search added nothing and the ids are the same.
        refreshRows();
    }));
    // Asked again at each rebuild, so the button comes and goes when refreshRows runs after an
    // application change.
    if (BrowserModel::choosyInstalled())
        row->addWidget(button("Importar do Choosy", buttons, [this] { importFromChoosy(); }));
    row->addStretch();
    m_targetsSection->addRow(buttons);
    // The note of the last import stays through later rebuilds until another import replaces it.
    if (m_importNote)
        m_targetsSection->addRow(caption(*m_importNote));
}

// Offers to read the profiles' photos and names. Its text and its button follow m_profilesState,
// which readProfiles moves from reading to done or denied.
QWidget* BrowserSettingsView::makeProfilesRow() {
    const bool anyProfile = std::ranges::any_of(m_tool.model().targets(), [](const BrowserTarget& target) {
        // A target counts only with a profile and an identity for which ChromiumProfiles has a
        // data folder. The folder itself is not used here, only whether there is one.
        const auto identity = target.bundleID();
        return target.profile && identity && ChromiumProfiles::dataFolder(*identity, "", "");
    });
    if (!anyProfile)
        return nullptr;
    const bool allowed = m_tool.profiles().allowed();
    QString detail;
    // After a read, its result decides the text. Before and during one, the text depends on
    // whether reading is already allowed.
    switch (m_profilesState) {
    case ProfilesState::denied:
        detail = unreadFoldersDetail(m_unreadFolders);
        break;
    case ProfilesState::done:
        detail = "Pronto: a pergunta mostra a foto e o nome de cada perfil.";
        break;
    case ProfilesState::idle:
    case ProfilesState::reading:
        detail = allowed ? "A pergunta mostra a foto e o nome de cada perfil. Atualizar busca de novo "
                           "(depois de trocar "
                           "a foto no navegador)."
                         : "Na pergunta, a foto e o nome de cada perfil no lugar do ícone.";
        break;
    }
    auto* row = new QWidget;
    auto* layout = buttonRow(row);
    layout->addWidget(new SettingsLabel("Fotos dos perfis", detail, std::nullopt, SystemColor::gray), 1);
    layout->addSpacing(12);
    if (m_profilesState == ProfilesState::reading) {
        auto* progress = new QProgressBar(row);
        // A range from 0 to 0 turns the bar into a busy indicator, as there is no progress to
        // measure. It takes the button's place, so a second read cannot be started from this row
        // meanwhile.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(48, 6);
        layout->addWidget(progress);
    } else {
        // A denied read wins over the allowed flag, so a failure offers "Tentar de novo" rather
        // than "Atualizar". All three titles start the same readProfiles.
        const QString title = m_profilesState == ProfilesState::denied ? "Tentar de novo"
                              : allowed                                ? "Atualizar"
                                                                       : "Mostrar as fotos…";
        layout->addWidget(button(title, row, [this] { readProfiles(); }));
    }
    return row;
}

void BrowserSettingsView::rebuildRules() {
    BrowserModel& model = m_tool.model();
    // Kept for the rulesChanged handler, which leaves the rows alone while the ids and their order
    // match.
    m_shownRules = idsOf(model.rules());
    m_rulesSection->clearRows();
    if (model.rules().empty()) {
        m_rulesSection->addRow(new KitLabel("Nenhuma regra: todo link segue o comportamento abaixo.",
                                            theme::systemFont(13), KitLabel::Style::secondary));
    }
    // Rows follow the model's order, which matters to the user: the first rule that matches
    // decides.
    for (const LinkRule& rule : model.rules())
        m_rulesSection->addRow(new RuleRow(rule, model));
    auto* buttons = new QWidget;
    auto* row = buttonRow(buttons);
    auto addRule = [this](LinkRule::Kind kind) {
        // Read at the click, not at the rebuild, so the rule points to a target that is visible
        // now. The new rule starts with an empty value and the first visible target, for the user
        // to fill in and change in its row.
        const auto usable = m_tool.model().visibleTargets();
        if (usable.empty())
            return;
        m_tool.model().addRule({QUuid::createUuid(), kind, QString(), std::nullopt, usable.front().id, true});
    };
    row->addWidget(button("Regra por link…", buttons, [addRule] { addRule(LinkRule::Kind::urlContains); }));
    row->addWidget(button("Regra por app…", buttons, [this] { addAppRule(); }));
    row->addStretch();
    // A rule needs a target to send links to, so without a visible one neither button can be used.
    // The targetsChanged handler rebuilds this section, which keeps the state current.
    buttons->setEnabled(!model.visibleTargets().empty());
    m_rulesSection->addRow(buttons);
}

// Nothing for the two asking behaviors, even if the model still holds a target id from before.
std::optional<QUuid> BrowserSettingsView::shownAlwaysTarget() const {
    const BrowserModel& model = m_tool.model();
    if (model.behavior() != NoRuleBehavior::always)
        return std::nullopt;
    // The model keeps "always" only with an existing target, so the page shows exactly that one.
    return model.alwaysTargetID();
}

void BrowserSettingsView::rebuildBehavior() {
    // The bindings below capture this reference and so refer to the tool's model itself, not to a
    // local of this function. They stay valid after it returns, as long as the tool outlives the
    // page.
    BrowserModel& model = m_tool.model();
    m_behaviorSection->clearRows();
    // The order must match the three labels below, because the picker knows only positions:
    // choosing index 1, "Perguntar, só com os abertos", stores askRunning. Being static, the array
    // can be used by the bindings after this function returns.
    static const NoRuleBehavior kBehaviors[] = {NoRuleBehavior::askAll, NoRuleBehavior::askRunning,
                                                NoRuleBehavior::always};
    m_behaviorSection->addRow(new SettingsPickerRow(
        new SettingsLabel("Quando nenhuma regra pega", std::nullopt, QString("questionmark.circle"),
                          SystemColor::mint),
        {"Perguntar, com todos os navegadores", "Perguntar, só com os abertos", "Abrir sempre no mesmo"},
        Binding<int>{[&model] {
                         // A behavior missing from the array would give 3, one past the last
                         // label, so a new one has to be added to the array and to the labels
                         // together.
                         return int(std::ranges::find(kBehaviors, model.behavior()) - std::begin(kBehaviors));
                     },
                     [&model](const int& index) { model.setBehavior(kBehaviors[index]); }}));
    if (model.behavior() == NoRuleBehavior::always) {
        // The labels and both binding functions share this one snapshot, so an index means the
        // same target in each of them even if the model changes. A change of targets leads to a
        // rebuild with a new snapshot.
        const auto usable = model.visibleTargets();
        QStringList labels;
        for (const BrowserTarget& target : usable)
            labels << target.label;
        m_behaviorSection->addRow(new SettingsPickerRow(
            new SettingsLabel("Abrir sempre em", std::nullopt, QString("pin"), SystemColor::mint), labels,
            Binding<int>{[this, usable] {
                             const auto shown = shownAlwaysTarget();
                             const auto it =
                                 std::ranges::find(usable, shown.value_or(QUuid()), &BrowserTarget::id);
                             // With visible targets A, B and C and C chosen, this gives 2. A
                             // chosen target that is not among the visible ones gives -1, which is
                             // no position in the list.
                             return it == usable.end() ? -1 : int(it - usable.begin());
                         },
                         [&model, usable](const int& index) {
                             // The getter can yield -1, so the same value is refused here; cast to
                             // size_t it would index far outside the vector.
                             if (index >= 0 && index < int(usable.size()))
                                 model.setAlwaysTargetID(usable[std::size_t(index)].id);
                         }}));
    }
    m_behaviorSection->addRow(new SettingsSwitchRow(
        new SettingsLabel("Alt ao clicar no link sempre pergunta",
                          QString("Mesmo quando uma regra pegaria o link."), QString("cursorarrow.click"),
                          SystemColor::mint),
        Binding<bool>{[&model] { return model.optionAlwaysAsks(); },
                      [&model](const bool& asks) { model.setOptionAlwaysAsks(asks); }}));
}

QWidget* BrowserSettingsView::makeTestRow() {
    auto* row = new QWidget;
    auto* layout = buttonRow(row);
    auto* field = new QLineEdit("https://", row);
    field->setPlaceholderText("https://…");
    auto* open = button("Abrir", row, [this, field] { runTest(field->text()); });
    auto enable = [field, open] {
        open->setEnabled(!QUrl(field->text(), QUrl::StrictMode).host().isEmpty());
    };
    connect(field, &QLineEdit::textChanged, row, enable);
    connect(field, &QLineEdit::returnPressed, row, [this, field] { runTest(field->text()); });
    // The field's initial text was set before textChanged was connected, so the first state has to
    // be worked out by hand.
    enable();
    layout->addWidget(field, 1);
    layout->addWidget(open);
    return row;
}

// The Return key gets here even while the button is disabled, so the link is checked again, this
// time for validity as well as for a host.
void BrowserSettingsView::runTest(const QString& text) {
    const QUrl link(text, QUrl::StrictMode);
    if (link.isValid() && !link.host().isEmpty())
        m_tool.route(link, std::nullopt, false);
}

void BrowserSettingsView::readProfiles() {
    // Set before the rebuild, so that the busy bar replaces the button before the read begins.
    m_profilesState = ProfilesState::reading;
    rebuildTargets();
    m_tool.profiles().refresh(
        m_tool.model().targets(), [self = QPointer(this)](const ProfileCache::RefreshResult& result) {
            if (!self)
                return;
            // One readable folder is enough for done. With two browsers of which one fails, the
            // row reports success, and the unread folder is not named, since the folders appear
            // only in the denied text.
            self->m_profilesState = result.anyRead ? ProfilesState::done : ProfilesState::denied;
            self->m_unreadFolders = result.unreadFolders;
            self->rebuildTargets();
        });
}

// Puts both counts in one note: 3 added and 1 skipped give two sentences, while 0 added and 2
// skipped give "Nada novo no Choosy." followed by the skipped ones.
void BrowserSettingsView::importFromChoosy() {
    const BrowserModel::ImportReport report = m_tool.model().importFromChoosy();
    QString note = report.added > 0 ? QString("%1 regra(s) importada(s) do Choosy.").arg(report.added)
                                    : QString("Nada novo no Choosy.");
    if (report.skipped > 0)
        note += QString(" %1 regra(s) ficaram de fora: só \"URL CONTAINS\" simples é importado.")
                    .arg(report.skipped);
    m_importNote = note;
    // The note sits in the targets section, so that one is rebuilt here; imported rules show up
    // through rulesChanged.
    rebuildTargets();
}

void BrowserSettingsView::addProfile(const QString& appPath, const QString& profile) {
    m_tool.model().addTarget(appPath, profile);
    // Reads the new profile's photo and name only if reading was already allowed; adding a profile
    // does not by itself start a first read. m_profilesState is left alone, so no busy bar
    // appears.
    if (m_tool.profiles().allowed()) {
        m_tool.profiles().refresh(m_tool.model().targets(),
                                  [self = QPointer(this)](const ProfileCache::RefreshResult&) {
                                      // Rebuilds directly, because a photo or a name that arrives
                                      // changes no target id and the signal handler would keep the
                                      // old row.
                                      if (self)
                                          self->rebuildTargets();
                                  });
    }
}

void BrowserSettingsView::openProfileSheet() {
    // Only one sheet at a time: an open one is closed first, and WA_DeleteOnClose then deletes it.
    if (m_profileSheet)
        m_profileSheet->close();
    // The list of browsers is gathered at each opening, so it reflects what is installed at that
    // moment.
    m_profileSheet = new AddProfileSheet(
        chromiumApps(), [this](const QString& app, const QString& profile) { addProfile(app, profile); },
        this);
    m_profileSheet->setAttribute(Qt::WA_DeleteOnClose);
    // A sheet of this window only, without an event loop of its own: the prompt, and every
    // other window of ours, keep taking the keyboard and the mouse while it is open.
    m_profileSheet->open();
}

void BrowserSettingsView::addApp() {
    askForApplication("Adicionar app", QString(), "Adicionar", &BrowserSettingsView::addAppTarget);
}

void BrowserSettingsView::addAppRule() {
    askForApplication("Regra por app", "Links clicados neste app vão sempre para o mesmo navegador.",
                      "Escolher", &BrowserSettingsView::addRuleForApp);
}

// Shared by both ways of choosing an app; they differ in the texts and in the member function that
// receives the chosen path. As they also share m_picker, opening one closes the other.
void BrowserSettingsView::askForApplication(const QString& title, const QString& message,
                                            const QString& prompt,
                                            void (BrowserSettingsView::*then)(const QString&)) {
    if (m_picker)
        m_picker->close();
    m_picker = new ApplicationPicker(title, message, prompt, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    // The page is the receiver, so the connection ends with it and the member function is not
    // called on a destroyed page.
    connect(m_picker, &ApplicationPicker::chosen, this, then);
    m_picker->open();
}

void BrowserSettingsView::addAppTarget(const QString& appPath) {
    // The model names it and leaves out one that is already there.
    m_tool.model().addTarget(appPath);
}

// The rule matches on the application's identity; the path serves only to get the name kept beside
// it. Without an identity there is nothing to match, so no rule is added.
void BrowserSettingsView::addRuleForApp(const QString& appPath) {
    const auto identity = platform::service<platform::Workspace>().applicationIdentity(appPath);
    // Read after the choice, because the picker does not block and the targets may have changed
    // while it was open.
    const auto usable = m_tool.model().visibleTargets();
    if (!identity || identity->isEmpty() || usable.empty())
        return;
    m_tool.model().addRule({QUuid::createUuid(), LinkRule::Kind::sourceApp, *identity, appName(appPath),
                            usable.front().id, true});
}

// Starts from the applications that open https links and keeps those for which ChromiumProfiles
// has a data folder.
std::vector<QString> BrowserSettingsView::chromiumApps() {
    auto& workspace = platform::service<platform::Workspace>();
    std::vector<QString> apps;
    QSet<QString> seen;
    for (const QString& path : workspace.applicationsForScheme("https")) {
        const auto identity = workspace.applicationIdentity(path);
        // Two paths with the same identity would offer the same browser twice, so the first one
        // found is kept and later ones are skipped.
        if (!identity || !ChromiumProfiles::dataFolder(*identity, "", "") || seen.contains(*identity))
            continue;
        seen.insert(*identity);
        apps.push_back(path);
    }
    return apps;
}

} // namespace orbel::browser
