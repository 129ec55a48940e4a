/*
 * Builds the settings page in three sections: the templates, how to create, and what happens
 * afterwards. Controls write straight to NewFileSettings or TemplateStore, and the page redraws
 * from their signals: templatesChanged leads to rebuildTemplates(), and changes of the shortcut or
 * its refusal lead to refreshShortcut(). The page therefore holds no settings of its own, only
 * pointers to the widgets it updates.
 */
#include "NewFileSettingsView.h"

#include "FinderMenuRow.h"
#include "NewFileSettings.h"
#include "NewFileTool.h"
#include "TemplateStore.h"

#include "OrbelCore/IconView.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ShortcutField.h"
#include "OrbelCore/SystemColor.h"
#include "OrbelCore/Theme.h"
#include "Platform/FileManager.h"
#include "Platform/Services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel::newfile {

namespace {

constexpr int kTemplateIconSide = 22;
constexpr int kTemplateRowSpacing = 10;

// The name takes all the spare width, which pushes the kind tag to the right edge. For a file with
// extension "txt" the tag reads ".txt"; for a folder it reads "pasta".
QWidget* templateRow(TemplateStore& store, const FileTemplate& file) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTemplateRowSpacing);
    layout->addWidget(new IconView(store.icon(file), kTemplateIconSide));
    layout->addWidget(
        new KitLabel(file.displayName(), theme::textFont(theme::TextStyle::body), KitLabel::Style::primary),
        1);
    QFont tagFont = theme::textFont(theme::TextStyle::callout);
    tagFont.setStyleHint(QFont::Monospace);
    tagFont.setFamily("monospace");
    // What the template makes: a folder, or a file with its extension.
    const QString kind = file.isFolder ? QString("pasta") : "." + file.fileExtension();
    layout->addWidget(new KitLabel(kind, tagFont, KitLabel::Style::secondary));
    return row;
}

} // namespace

const QString NewFileSettingsView::kShortcutHint = "Abre os modelos onde está o mouse, em qualquer app.";
const QString NewFileSettingsView::kShortcutRefused = "Outro programa já usa esse atalho; escolha outro.";
const QString NewFileSettingsView::kShortcutSetAside =
    "O atalho guardado estava ilegível e foi posto de lado; escolha outro.";

NewFileSettingsView::NewFileSettingsView(NewFileTool& tool, HotKeyCenter& hotKeys, QWidget* parent)
    : QWidget(parent), m_tool(tool) {
    NewFileSettings& settings = tool.settings();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_templates = new SettingsSection("Modelos");
    m_templates->setFooter(
        "Cada arquivo da pasta de modelos vira uma opção: o nome dele (sem a extensão) é o que "
        "aparece, e o conteúdo é copiado para o arquivo novo. Pastas também valem, com tudo o "
        "que tiver dentro.");
    layout->addWidget(m_templates);

    auto* create = new SettingsSection("Como criar");
    m_shortcutLabel = new SettingsLabel("Atalho", kShortcutHint, QString("keyboard"), SystemColor::green);
    m_shortcutField = new ShortcutField(hotKeys, settings.hotKey(), NewFileSettings::kDefaultHotKey);
    // setHotKey() stores the combo, runs onHotKeyChange and then emits changed, which comes back
    // to refreshShortcut(). The lambda holds the settings by reference, so they must outlive this
    // page.
    connect(m_shortcutField, &ShortcutField::comboChanged, this,
            [&settings](const std::optional<KeyCombo>& combo) { settings.setHotKey(combo); });
    create->addRow(labelledRow(m_shortcutLabel, m_shortcutField));
    create->addRow(new FinderMenuRow);
    layout->addWidget(create);

    auto* after = new SettingsSection("Depois de criar");
    after->addRow(new SettingsSwitchRow(
        new SettingsLabel("Abrir o arquivo depois de criar", QString("No app padrão para o tipo do arquivo."),
                          QString("arrow.up.forward.app"), SystemColor::green),
        {[&settings] { return settings.openAfterCreate(); },
         [&settings](const bool& on) { settings.setOpenAfterCreate(on); }}));
    layout->addWidget(after);
    layout->addStretch(1);

    // Both calls use widgets made above, so they cannot move up. They fill in the first state; the
    // connections below carry only later changes.
    rebuildTemplates();
    refreshShortcut();
    connect(&tool.store(), &TemplateStore::templatesChanged, this, &NewFileSettingsView::rebuildTemplates);
    connect(&settings, &NewFileSettings::changed, this, [this](const QString& key) {
        // "hotKeyFailed" changes only the text under the label, but it can arrive without
        // "hotKey", for instance when the tool registers the stored shortcut at start.
        if (key == "hotKey" || key == "hotKeyFailed")
            refreshShortcut();
    });
}

void NewFileSettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The folder can be edited in the file manager while the page is hidden, so it is read again
    // at each show. A changed list reaches the rows through templatesChanged.
    m_tool.store().reload();
}

void NewFileSettingsView::rebuildTemplates() {
    // This removes the button row too, so the buttons are made anew each time and m_restore points
    // to the latest one. A pointer from restoreButton() must not be kept across a rebuild.
    m_templates->clearRows();
    TemplateStore& store = m_tool.store();
    if (store.templates().empty())
        m_templates->addRow(new KitLabel("A pasta de modelos está vazia.",
                                         theme::textFont(theme::TextStyle::body),
                                         KitLabel::Style::secondary));
    for (const FileTemplate& file : store.templates())
        m_templates->addRow(templateRow(store, file));

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    auto* open = new QPushButton("Abrir a pasta de modelos");
    connect(open, &QPushButton::clicked, this,
            [this] { platform::service<platform::FileManager>().open(m_tool.store().folder()); });
    row->addWidget(open);
    m_restore = new QPushButton("Recriar os de fábrica");
    m_restore->setToolTip(
        "Põe de volta os modelos que vieram com o Orbel e foram apagados. Os seus continuam.");
    connect(m_restore, &QPushButton::clicked, this, [this] { m_tool.store().restoreFactory(); });
    row->addWidget(m_restore);
    row->addStretch(1);
    m_templates->addRow(buttons);
}

void NewFileSettingsView::refreshShortcut() {
    const NewFileSettings& settings = m_tool.settings();
    m_shortcutField->setCombo(settings.hotKey());
    // A refusal takes precedence over a shortcut set aside. For example, an unreadable stored
    // shortcut shows kShortcutSetAside; if the user then records one the system refuses,
    // setHotKey() clears the first flag, the running tool sets the second, and the text becomes
    // kShortcutRefused.
    m_shortcutLabel->detailLabel()->setText(settings.hotKeyFailed()     ? kShortcutRefused
                                            : settings.hotKeySetAside() ? kShortcutSetAside
                                                                        : kShortcutHint);
}

} // namespace orbel::newfile
