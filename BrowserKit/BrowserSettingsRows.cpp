/*
 * Editing widgets for the router's targets and rules, plus the sheet that asks for a browser
 * profile. Each row works on its own copy, taken when it is made: an edit changes the copy and
 * sends it whole to the model, while moves and removals go by id. The rows do not listen to the
 * model, so their holder has to make them anew after the list changes, or the copies and the
 * arrows' enabled state go stale. The sheet never touches the model; it hands what was chosen to
 * its callback.
 */
#include "BrowserSettingsRows.h"

#include "BrowserModel.h"
#include "ChromiumProfiles.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"
#include "ProfileCache.h"
#include "TargetFace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace orbel::browser {

namespace {

QToolButton* rowButton(const QString& symbol, const QString& tip, bool enabled, std::function<void()> action,
                       QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Drawn in the appearance's own colour, so it shows on dark rows too.
    const qreal ratio = parent->devicePixelRatioF();
    QIcon icon(SymbolIcons::pixmap(symbol, 14, theme::primary(), ratio));
    // The faint picture is supplied for the disabled state; without it Qt would derive one from
    // the normal picture.
    icon.addPixmap(SymbolIcons::pixmap(symbol, 14, theme::primary(0.25), ratio), QIcon::Disabled);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setEnabled(enabled);
    // With the row as context, the connection ends when the row is destroyed, so an action that
    // captures the row cannot outlive it.
    QObject::connect(button, &QToolButton::clicked, parent, std::move(action));
    return button;
}

QLabel* secondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    // The colour is read once, when the label is made.
    palette.setColor(QPalette::WindowText, theme::secondary());
    label->setPalette(palette);
    return label;
}

// The sheet's folder is taken when it is one folder name: "../x" would reach outside the browser's own
// folder.
bool isFolderName(const QString& typed) {
    // When storedProfile() gives nothing, the answer is no, so the sheet cannot be used to add a
    // browser without a profile.
    const auto profile = BrowserTarget::storedProfile(typed);
    return profile && ChromiumProfiles::isSingleComponent(*profile);
}

QPixmap targetIcon(const BrowserTarget& target, ProfileCache& profiles, qreal ratio) {
    // Painted in device pixels; the ratio is set on the pixmap only at the end, so each measure
    // below is multiplied by hand.
    const int side = int(24 * ratio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // An application no longer on disk is drawn faded. The opacity has to be set before either
    // drawing branch to act on both.
    if (!platform::service<platform::FileSystem>().exists(target.appPath))
        painter.setOpacity(0.4);
    if (const auto picture = profiles.picture(target)) {
        // One logical pixel stays free on each side: 1 + 22 + 1 = 24. At ratio 2 that is a 44
        // pixel picture at offset 2 in a 48 pixel square.
        paintRoundedPicture(painter, *picture, QRectF(ratio, ratio, 22 * ratio, 22 * ratio), 5 * ratio);
    } else {
        // The explicit rectangle fixes the drawn size, whatever ratio the icon's pixmap carries.
        painter.drawPixmap(QRect(0, 0, side, side), browserIcon(target.appPath, 24, ratio));
    }
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

TargetRow::TargetRow(BrowserTarget target, BrowserModel& model, ProfileCache& profiles, QWidget* parent)
    : QWidget(parent), m_target(std::move(target)), m_model(model), m_label(new QLineEdit(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setFixedSize(24, 24);
    icon->setPixmap(targetIcon(m_target, profiles, devicePixelRatioF()));
    row->addWidget(icon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_label->setFrame(false);
    // Plain text on the row until clicked, in either appearance.
    QPalette fieldPalette = m_label->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, theme::primary());
    m_label->setPalette(fieldPalette);
    m_label->setPlaceholderText("Nome");
    m_label->setToolTip("Nome na pergunta (clique para mudar)");
    m_label->setText(m_target.label);
    // textEdited fires for typing only, not for setText(), so filling the field in writes nothing.
    // Each keystroke that changes the trimmed name is saved.
    connect(m_label, &QLineEdit::textEdited, this, [this] { save(); });
    // By now the typed name has normally been saved already, and save() ignores a name equal to
    // the kept one.
    connect(m_label, &QLineEdit::returnPressed, this, [this] { save(); });
    texts->addWidget(m_label);
    auto* detail = secondaryLabel(subtitle(m_target, profiles), this);
    detail->setFont(theme::textFont(theme::TextStyle::caption));
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    // The row's target must be in the model's list: front() and back() below are undefined on an
    // empty one. The first target's up button and the last one's down button are disabled, so a
    // lone target has neither.
    const auto& targets = m_model.targets();
    const QUuid id = m_target.id;
    row->addWidget(rowButton(
        "chevron.up", {}, targets.front().id != id, [this, id] { m_model.moveTarget(id, -1); }, this));
    row->addWidget(rowButton(
        "chevron.down", {}, targets.back().id != id, [this, id] { m_model.moveTarget(id, 1); }, this));
    // The id is captured by value, since the removal changes the list that the target came from.
    row->addWidget(rowButton(
        "trash", "Tirar da lista (as regras que usam este navegador saem junto)", true,
        [this, id] { m_model.removeTarget(id); }, this));
}

QString TargetRow::subtitle(const BrowserTarget& target, ProfileCache& profiles) {
    const QString name = BrowserTarget::appName(target.appPath);
    // Checked before the profile, so a missing browser shows only that it is missing.
    if (!platform::service<platform::FileSystem>().exists(target.appPath))
        return name + " não está instalado";
    if (!target.profile)
        return name;
    QString text = name + " · perfil \"" + *target.profile + "\"";
    // The folder is shown in any case, and the profile's own name follows when the cache has one,
    // as in: Navegador · perfil "Profile 1" (Trabalho).
    if (const auto stored = profiles.name(target))
        text += " (" + *stored + ")";
    return text;
}

void TargetRow::save() {
    const QString label = trimmedOfBlanks(m_label->text());
    // An emptied field changes nothing, so the last name that was not blank stays in the model. A
    // blank typed at either end is trimmed and causes no write.
    if (label.isEmpty() || label == m_target.label)
        return;
    // The copy is changed first, so that the next keystroke is compared with the newest name and
    // not the one the row was made with.
    m_target.label = label;
    m_model.updateTarget(m_target);
}

RuleRow::RuleRow(LinkRule rule, BrowserModel& model, QWidget* parent)
    : QWidget(parent), m_rule(std::move(rule)), m_model(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* enabled = new QCheckBox(this);
    // Set before the connection is made, because setChecked() also emits toggled.
    enabled->setChecked(m_rule.enabled);
    connect(enabled, &QCheckBox::toggled, this,
            [this](bool on) { update([on](LinkRule& r) { r.enabled = on; }); });
    row->addWidget(enabled);

    // A link rule's text can be edited here; a rule by source application shows its application as
    // fixed text, and only its target and its checkbox can change.
    if (m_rule.kind == LinkRule::Kind::urlContains) {
        row->addWidget(secondaryLabel("O link contém", this));
        m_value = new QLineEdit(m_rule.value, this);
        m_value->setPlaceholderText("github.com/empresa");
        m_value->setMinimumWidth(120);
        connect(m_value, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Unlike a target's name, an empty value is stored. matchingRule() passes over such a
            // rule, so clearing the field catches no links.
            update([value = trimmedOfBlanks(text)](LinkRule& r) { r.value = value; });
        });
        row->addWidget(m_value, 1);
    } else {
        row->addWidget(secondaryLabel("Veio do app", this));
        auto& workspace = platform::service<platform::Workspace>();
        const auto appPath = workspace.applicationPath(m_rule.value);
        // An application that is not found, or has no icon, gets no label at all, so no gap is
        // left in the row.
        if (const QIcon appIcon = appPath ? workspace.icon(*appPath) : QIcon(); !appIcon.isNull()) {
            auto* icon = new QLabel(this);
            icon->setPixmap(appIcon.pixmap(18, 18));
            row->addWidget(icon);
        }
        // Without a stored label the application's raw identity is shown.
        auto* app = new QLabel(m_rule.valueLabel.value_or(m_rule.value), this);
        app->setFont(theme::systemFont(13, QFont::DemiBold));
        row->addWidget(app, 1);
    }
    auto* arrow = new QLabel(this);
    arrow->setPixmap(SymbolIcons::pixmap("arrow.right", 12, theme::secondary(), devicePixelRatioF()));
    row->addWidget(arrow);
    m_target = new QComboBox(this);
    // Every target is offered, including those whose application is gone. The id travels with the
    // item because labels need not be unique.
    for (const BrowserTarget& target : m_model.targets())
        m_target->addItem(target.label, target.id);
    // findData() gives -1 for a target that is not in the list, which leaves the box with nothing
    // chosen.
    m_target->setCurrentIndex(m_target->findData(m_rule.targetID));
    // activated fires on the user's choice only, not when the index is set from code.
    connect(m_target, &QComboBox::activated, this, [this](int index) {
        const QUuid id = m_target->itemData(index).toUuid();
        update([id](LinkRule& r) { r.targetID = id; });
    });
    row->addWidget(m_target);

    // As with the targets, the row's rule must be in the list, since front() and back() need at
    // least one entry. Order matters more here: the first matching rule decides.
    const auto& rules = m_model.rules();
    const QUuid id = m_rule.id;
    row->addWidget(rowButton(
        "chevron.up", {}, rules.front().id != id, [this, id] { m_model.moveRule(id, -1); }, this));
    row->addWidget(rowButton(
        "chevron.down", {}, rules.back().id != id, [this, id] { m_model.moveRule(id, 1); }, this));
    row->addWidget(rowButton(
        "trash", {}, true, [this, id] { m_model.removeRule(id); }, this));
}

// The single path for edits to a rule. The change is tried on a copy, and an edit that alters
// nothing, such as a trailing space that gets trimmed, causes no signal and no write.
void RuleRow::update(const std::function<void(LinkRule&)>& change) {
    LinkRule changed = m_rule;
    change(changed);
    if (changed == m_rule)
        return;
    // Kept before the model is told, so that later edits build on it: after switching a rule off,
    // choosing another target sends both changes, not the old checkbox state.
    m_rule = changed;
    m_model.updateRule(m_rule);
}

AddProfileSheet::AddProfileSheet(const std::vector<QString>& browsers, Add add, QWidget* parent)
    : QDialog(parent), m_browsers(browsers), m_add(std::move(add)), m_browser(new QComboBox(this)),
      m_folder(new QLineEdit(this)) {
    setWindowTitle("Adicionar um perfil");
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);
    auto* title = new QLabel("Adicionar um perfil", this);
    title->setFont(theme::textFont(theme::TextStyle::headline));
    layout->addWidget(title);
    if (m_browsers.empty()) {
        layout->addWidget(
            secondaryLabel("Nenhum navegador baseado no Chromium (Chrome, Edge, Brave…) instalado.", this));
        // Both fields are children of the sheet but in no layout in this case, so they would
        // otherwise show on top of the text at its corner.
        m_browser->hide();
        m_folder->hide();
    } else {
        auto* form = new QFormLayout;
        // Items are added in the order of m_browsers and must stay so, because confirm() uses the
        // box's index to look up the path.
        for (const QString& browser : m_browsers)
            m_browser->addItem(BrowserTarget::appName(browser));
        form->addRow("Navegador", m_browser);
        m_folder->setPlaceholderText("Default, Profile 1, Profile 6…");
        form->addRow("Pasta do perfil", m_folder);
        layout->addLayout(form);
        auto* help = secondaryLabel(
            "No navegador, com o perfil desejado aberto, visite chrome://version (no Edge, edge://version). "
            "A pasta é a última parte do caminho mostrado em \"Caminho do perfil\".",
            this);
        help->setFont(theme::textFont(theme::TextStyle::caption));
        help->setWordWrap(true);
        layout->addWidget(help);
        // The browser is usually the first one already; the folder is what is left to type.
        m_folder->setFocus();
    }
    // Cancel, then the default action last, whatever order the desktop's dialogs use.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancelar", this);
    // Buttons in a dialog are auto-default in Qt, so a focused cancel button would otherwise take
    // Enter from the confirm button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_confirm = new QPushButton("Adicionar", this);
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &AddProfileSheet::confirm);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    // Needs m_confirm to exist. Watching the folder is enough: a filled box selects its first item
    // by itself, and an empty one stays at -1, which keeps the button disabled.
    auto validate = [this] {
        m_confirm->setEnabled(m_browser->currentIndex() >= 0 && isFolderName(m_folder->text()));
    };
    connect(m_folder, &QLineEdit::textChanged, this, validate);
    // Sets the starting state, since no text has changed yet: with an empty folder field the
    // button begins disabled.
    validate();
}

void AddProfileSheet::confirm() {
    const int index = m_browser->currentIndex();
    // The same test as the button's, repeated so that the index below is in range however this is
    // reached.
    if (index < 0 || !isFolderName(m_folder->text()))
        return;
    // The folder goes out as typed, with any blanks around it; trimming is left to the receiver,
    // as BrowserModel::addTarget() does. The callback runs while the sheet is still open.
    m_add(m_browsers[std::size_t(index)], m_folder->text());
    accept();
}

} // namespace orbel::browser
