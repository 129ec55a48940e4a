/*
 * Builds the settings form once and afterwards refreshes only the parts that can change by
 * themselves. The switches and pickers read and write AppSettings through pairs of small
 * functions, so the page keeps no value of its own that could go stale. Changes to the history
 * lead to refreshData, and changes to the ignored applications to refreshIgnored, also when the
 * page's own buttons caused them. Both also run at the end of the constructor, once the widgets
 * they fill exist.
 */
#include "ClipboardSettingsPage.h"

#include "AppSettings.h"
#include "HistoryStore.h"
#include "HotKeyRecorder.h"
#include "InstalledApps.h"

#include "OrbelCore/ApplicationIcon.h"
#include "OrbelCore/ApplicationPicker.h"
#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/PlatformWords.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/FileManager.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {

// The picker works with positions in this list, from which both its labels and the stored values
// are taken, so the two cannot drift apart.
const QList<int> kMaxItemChoices{25, 50, 100, 200, 500};
constexpr int kWelcomeIconSide = 60;
constexpr int kWelcomeSpacing = 14;
constexpr int kWelcomePadding = 4;
constexpr int kIgnoredRowSpacing = 8;
constexpr int kIgnoredIconSide = 22;
constexpr qreal kMissingAppOpacity = 0.6;

SettingsLabel* rowLabel(const QString& title, const QString& symbol) {
    return new SettingsLabel(title, std::nullopt, symbol, SystemColor::blue);
}

} // namespace

// The result is rich text, so the shortcut's name is escaped: a key such as the less-than sign
// would otherwise be read as markup.
QString ClipboardSettingsPage::welcomeText(const AppSettings& settings) {
    return QString("Tudo o que você copiar fica guardado. Pressione <b>%1</b> em qualquer app para abrir o "
                   "histórico e colar um item antigo.")
        .arg(settings.hotKey().displayString().toHtmlEscaped());
}

ClipboardSettingsPage::ClipboardSettingsPage(AppSettings& settings, HistoryStore& store, bool showWelcome,
                                             std::function<void()> releaseHotKey, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_store(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    if (showWelcome) {
        auto* welcome = new SettingsSection;
        auto* intro = new QWidget;
        auto* introRow = new QHBoxLayout(intro);
        introRow->setContentsMargins(0, kWelcomePadding, 0, kWelcomePadding);
        introRow->setSpacing(kWelcomeSpacing);
        introRow->addWidget(new ApplicationIcon(kWelcomeIconSide), 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(5);
        introRow->addLayout(column, 1);
        QFont titleFont = theme::textFont(theme::TextStyle::title3);
        titleFont.setWeight(QFont::DemiBold);
        column->addWidget(
            new KitLabel("Bem-vindo à Área de Transferência", titleFont, KitLabel::Style::primary));
        auto* body = new QLabel(welcomeText(settings));
        body->setWordWrap(true);
        // Set explicitly because welcomeText puts the shortcut in bold.
        body->setTextFormat(Qt::RichText);
        column->addWidget(body);
        auto* menuHint =
            new KitLabel("O histórico também fica no menu do Tavrin Orbel, na área de notificação.",
                         theme::textFont(theme::TextStyle::callout), KitLabel::Style::secondary);
        menuHint->setWraps(true);
        column->addWidget(menuHint);
        welcome->addRow(intro);
        layout->addWidget(welcome);
    }

    auto* shortcut = new SettingsSection("Atalho");
    // The callback is moved on to the recorder, so the constructor must not use releaseHotKey
    // after this line.
    m_recorder = new HotKeyRecorder(settings, std::move(releaseHotKey));
    shortcut->addRow(labelledRow(rowLabel("Abrir o histórico", "keyboard"), m_recorder));
    auto* warning = new SettingsLabel("Esse atalho já está em uso por outro app. Escolha outro.",
                                      std::nullopt, "exclamationmark.triangle.fill", SystemColor::orange);
    // The warning row stays in the form for good; only its visibility follows the state of the
    // shortcut.
    m_warning = warning;
    shortcut->addRow(warning);
    shortcut->setFooter(
        "Em alguns apps (Chrome, Slack, Notion) Ctrl+Shift+V é “colar sem formatação”. No painel do "
        "histórico, use Shift+Return para colar como texto puro.");
    layout->addWidget(shortcut);

    auto* behaviour = new SettingsSection("Comportamento");
    // These functions hold a reference to the settings object itself, not to the page, so the
    // settings must outlive the form.
    behaviour->addRow(
        new SettingsSwitchRow(rowLabel("Colar automaticamente ao escolher um item", "doc.on.clipboard.fill"),
                              {[&settings] { return settings.autoPaste(); },
                               [&settings](const bool& on) { settings.setAutoPaste(on); }}));
    // The order is binding: reading uses the numeric value of the PanelPosition as the index, and
    // writing uses the index into allCases. A new case needs its label at the same place.
    QStringList positions{"Perto do cursor de texto", "Perto do ponteiro do mouse", "Onde deixei por último",
                          "Centro da tela"};
    behaviour->addRow(new SettingsPickerRow(
        rowLabel("Abrir o painel", "macwindow"), positions,
        {[&settings] { return int(settings.panelPosition()); },
         [&settings](const int& index) { settings.setPanelPosition(allCases<PanelPosition>()[index]); }}));
    QStringList limits;
    for (int limit : kMaxItemChoices)
        limits << QString("%1 itens").arg(limit);
    // A stored limit of 100 is found at index 2. One that is not among the choices, say 75, gives
    // -1, which is raised to 0, so the picker shows the first choice; reading it this way does not
    // alter the stored value.
    behaviour->addRow(new SettingsPickerRow(
        rowLabel("Guardar até", "tray.full.fill"), limits,
        {[&settings] { return int(std::max<qsizetype>(0, kMaxItemChoices.indexOf(settings.maxItems()))); },
         [&settings](const int& index) { settings.setMaxItems(kMaxItemChoices[index]); }}));
    layout->addWidget(behaviour);

    auto* permissions = new SettingsSection("Permissões");
    permissions->addRow(new PermissionRow(
        SystemPermission::accessibility,
        QString("Para colar direto no app (simular Ctrl+V) e abrir o painel perto do cursor de texto.")));
    layout->addWidget(permissions);

    // Only the footer is set here; the rows come from refreshIgnored.
    m_privacy = new SettingsSection("Privacidade");
    m_privacy->setFooter("O que for copiado nesses apps não entra no histórico.");
    layout->addWidget(m_privacy);

    auto* data = new SettingsSection("Dados");
    m_count = new KitLabel(QString(), theme::systemFont(13), KitLabel::Style::secondary);
    data->addRow(labelledRow(
        new SettingsLabel("Itens guardados", std::nullopt, std::nullopt, SystemColor::blue), m_count));
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* reveal = new QPushButton(words::kRevealInFolder);
    connect(reveal, &QPushButton::clicked, this,
            [this] { platform::service<platform::FileManager>().revealAndSelect({m_store.directory()}); });
    buttonRow->addWidget(reveal);
    buttonRow->addStretch(1);
    m_clear = new QPushButton("Limpar histórico");
    // Runs without a question because pinned entries stay; the button that removes those as well
    // has to pass confirmWipe first.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_store.clear(true); });
    buttonRow->addWidget(m_clear);
    m_wipe = new QPushButton("Apagar tudo…");
    connect(m_wipe, &QPushButton::clicked, this, [this] {
        if (confirmWipe())
            m_store.clear(false);
    });
    buttonRow->addWidget(m_wipe);
    data->addRow(buttons);
    data->setFooter(
        QString("O histórico fica só neste computador, em %1.").arg(Orbel::displayPath(store.directory())));
    layout->addWidget(data);
    layout->addStretch(1);

    // The wipe button's handler looks this member up at the click, so it may be assigned after the
    // connection is made and replaced later.
    confirmWipe = [this] {
        QMessageBox box(QMessageBox::Warning, "Apagar todo o histórico, inclusive os itens fixados?",
                        "Apagar todo o histórico, inclusive os itens fixados?", QMessageBox::NoButton, this);
        box.setInformativeText("Essa ação não pode ser desfeita.");
        QPushButton* wipe = box.addButton("Apagar tudo", QMessageBox::DestructiveRole);
        box.addButton("Cancelar", QMessageBox::RejectRole);
        box.exec();
        // Only a click on the wipe button counts as consent: cancelling or pressing Escape gives
        // false and nothing is removed.
        return box.clickedButton() == wipe;
    };

    // With this as the context object, Qt drops both connections when the page is destroyed, so
    // the store and the settings can outlive it.
    connect(&store, &HistoryStore::itemsChanged, this, [this] { refreshData(); });
    connect(&settings, &AppSettings::changed, this, [this](const QString& key) {
        if (key == "ignoredBundleIDs")
            refreshIgnored();
        if (key == "hotKeyRegistered")
            m_warning->setVisible(!m_settings.hotKeyRegistered());
    });
    // The signals report later changes only, so the state at opening has to be applied by hand.
    m_warning->setVisible(!settings.hotKeyRegistered());
    refreshIgnored();
    refreshData();
}

// With 12 entries, 3 of them pinned, the label reads "12 (3 fixados)" and both buttons work. With
// 3 entries, all pinned, clearing is disabled but wiping is not. An empty history shows "0" and
// disables both.
void ClipboardSettingsPage::refreshData() {
    const QList<ClipItem>& items = m_store.items();
    const auto pinned =
        std::count_if(items.begin(), items.end(), [](const ClipItem& item) { return item.pinned; });
    m_count->setText(pinned > 0 ? QString("%1 (%2 fixados)").arg(items.size()).arg(pinned)
                                : QString::number(items.size()));
    m_clear->setEnabled(pinned < items.size());
    m_wipe->setEnabled(!items.isEmpty());
}

void ClipboardSettingsPage::refreshIgnored() {
    // Rebuilt whole: a row's own remove button may be what asked for it.
    m_privacy->clearRows();
    // Clearing the section took this switch and the add button away too, so each refresh puts them
    // back around the list of applications.
    m_privacy->addRow(
        new SettingsSwitchRow(rowLabel("Ignorar senhas e conteúdo marcado como sigiloso", "lock.fill"),
                              {[this] { return m_settings.ignoreConcealed(); },
                               [this](const bool& on) { m_settings.setIgnoreConcealed(on); }}));
    for (const QString& bundleID : m_settings.ignoredBundleIDs())
        m_privacy->addRow(ignoredAppRow(bundleID));
    auto* add = new QPushButton("Adicionar app…");
    connect(add, &QPushButton::clicked, this, &ClipboardSettingsPage::chooseAppToIgnore);
    auto* addRow = new QWidget;
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch(1);
    m_privacy->addRow(addRow);
}

// Makes the row without a parent; the caller hands it to the privacy section.
QWidget* ClipboardSettingsPage::ignoredAppRow(const QString& bundleID) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kIgnoredRowSpacing);
    const QIcon icon = appIcon(bundleID);
    if (!icon.isNull()) {
        layout->addWidget(new IconView(icon, kIgnoredIconSide));
    } else {
        // Not installed (any more): a dimmed stand-in, so the row still says what it is.
        auto* badge = new ToolBadge("app", SystemColor::gray, kIgnoredIconSide);
        auto* dimmed = new QGraphicsOpacityEffect(badge);
        dimmed->setOpacity(kMissingAppOpacity);
        badge->setGraphicsEffect(dimmed);
        layout->addWidget(badge);
    }
    // The stretch of 1 gives the name all the spare width and so keeps the remove button at the
    // right edge.
    layout->addWidget(new KitLabel(appName(bundleID), theme::systemFont(13), KitLabel::Style::primary), 1,
                      Qt::AlignVCenter);
    auto* remove = new QToolButton;
    remove->setAutoRaise(true);
    remove->setIcon(SymbolIcons::icon("minus.circle"));
    remove->setToolTip("Remover da lista");
    // The id is captured by value, as the parameter is gone by the time of a click. The list is
    // read afresh, so changes made since the row was built are kept. Writing it back comes last,
    // because that can rebuild the rows, this one included.
    connect(remove, &QToolButton::clicked, this, [this, bundleID] {
        QStringList ids = m_settings.ignoredBundleIDs();
        ids.removeAll(bundleID);
        m_settings.setIgnoredBundleIDs(ids);
    });
    layout->addWidget(remove);
    return row;
}

// At most one picker is kept: one still open is closed before another is made. As the picker
// deletes itself on closing, m_picker is a QPointer, which turns null then and keeps the check
// from touching a dead object.
void ClipboardSettingsPage::chooseAppToIgnore() {
    if (m_picker)
        m_picker->close();
    m_picker = new ApplicationPicker("Adicionar app", QString(), "Ignorar", this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_picker, &ApplicationPicker::chosen, this, &ClipboardSettingsPage::ignoreApp);
    m_picker->open();
}

// Stores the application's identity rather than its path, since the identities are what the
// capture rules are given. An application without one, or one already listed, leaves the settings
// untouched, so this adds neither blanks nor duplicates.
void ClipboardSettingsPage::ignoreApp(const QString& appPath) {
    const auto identity = platform::service<platform::Workspace>().applicationIdentity(appPath);
    QStringList ids = m_settings.ignoredBundleIDs();
    if (!identity || identity->isEmpty() || ids.contains(*identity))
        return;
    ids.append(*identity);
    m_settings.setIgnoredBundleIDs(ids);
}

} // namespace orbel::ambrix
