/*
 * Builds the shortcuts tab once and afterwards only updates its widgets in place. Three sources
 * feed redraw(): a settings change, the desktop's one-time answer to describeDesktop(), and
 * poll(), which runs on a timer between showEvent() and hideEvent(). The last readings sit in
 * m_systemEnabled, m_accessibilityGranted and m_desktop, so whoever takes a new reading stores it
 * there before calling redraw().
 */
#include "ShortcutSettings.h"

#include "LabelledRow.h"
#include "ShortcutRecorder.h"
#include "ShortcutWarning.h"
#include "SymbolView.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SystemColor.h"
#include "OrbelCore/SystemPermission.h"
#include "Platform/Permissions.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "Platform/SystemShortcuts.h"
#include "VistrelKit/Settings/SystemScreenshotShortcuts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {

constexpr int kActionRowSpacing = 4;
constexpr qreal kWarningSymbolSize = 13;

// openKeyboardSettings() tries this pane first and falls back to the general keyboard pane if it
// does not open.
const QString kKeyboardShortcutsPane =
    QStringLiteral("x-apple.systempreferences:com.apple.Keyboard-Settings.extension?Shortcuts");
const QString kKeyboardPane =
    QStringLiteral("x-apple.systempreferences:com.apple.Keyboard-Settings.extension");

bool accessibilityTrusted() {
    return platform::service<platform::Permissions>().isAccessibilityTrusted();
}

// One mouse button on any action is enough, since the accessibility note stands once for the whole
// page.
bool hasMouseShortcut(const ShortcutMap& shortcuts) {
    for (const auto& [action, shortcut] : shortcuts) {
        if (std::holds_alternative<Shortcut::Mouse>(shortcut.input))
            return true;
    }
    return false;
}

// "O openbox liga Print a “scrot” e Alt+Print a “scrot -s” (em …)": keys no take-over can free.
QString describedBindings(const platform::SystemShortcuts::Desktop& desktop) {
    // Needs at least one binding, because the last one is taken from the list without a check;
    // systemStateWording() tests for an empty list before calling.
    QStringList bindings;
    for (const auto& each : desktop.bindings)
        bindings << (each.command.isEmpty()
                         ? each.keys
                         : each.keys + QStringLiteral(" a “") + each.command + QStringLiteral("”"));
    // A single binding stands alone, two become "A e B", and three become "A, B e C": all but the
    // last are joined with commas.
    const QString listed = bindings.size() == 1
                               ? bindings.front()
                               : bindings.mid(0, bindings.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" e ") + bindings.back();
    return QStringLiteral("O ") + desktop.name + QStringLiteral(" liga ") + listed + QStringLiteral(" (em ") +
           desktop.file +
           QStringLiteral("). O Orbel não consegue desligar esses atalhos: para usar as mesmas "
                          "teclas aqui, tire-os de lá.");
}

// Decides in order of what is known. Without an answer from the desktop the text is empty; a
// desktop without switchable hot keys gets its bindings listed, or a note that none are known;
// `enabled` matters only for a desktop that has hot keys.
QString systemStateWording(const std::optional<platform::SystemShortcuts::Desktop>& desktop, bool enabled) {
    if (!desktop)
        return {};
    if (!desktop->hasHotKeys)
        return desktop->bindings.empty()
                   ? QStringLiteral("Este ambiente não tem atalhos de captura que o Orbel conheça.")
                   : describedBindings(*desktop);
    return enabled ? QStringLiteral("Os atalhos de captura do sistema estão ligados. Para usar as mesmas "
                                    "teclas aqui, deixe o Orbel assumi-los (os do sistema são desligados "
                                    "e dá para devolver depois).")
                   : QStringLiteral("Os atalhos de captura do sistema estão desligados.");
}

KitLabel* calloutText(const QString& text) {
    auto* label = new KitLabel(text, theme::textFont(theme::TextStyle::callout), KitLabel::Style::primary);
    label->setWraps(true);
    return label;
}

} // namespace

// Both readings are taken before the widgets are built, so the first redraw() shows the real state
// and the first poll() has something to compare with.
ShortcutSettings::ShortcutSettings(AppSettings& settings, ShortcutCenter& center, QWidget* parent)
    : SettingsPage(settings, parent), m_systemEnabled(SystemScreenshotShortcuts::anyEnabled()),
      m_accessibilityGranted(accessibilityTrusted()) {
    SettingsSection* actions = newSection(
        QStringLiteral("Atalhos globais"),
        QStringLiteral(
            "Vale qualquer combinação com Super, Alt ou Ctrl, as teclas F1 a F20 e Print sozinhas (as teclas "
            "extras "
            "de "
            "teclados mecânicos costumam chegar como F13 a F20) e os botões extras do mouse: comece a "
            "gravar e clique com o botão sobre esta janela."));
    // Each action gets a row whether or not it has a shortcut, because row() looks it up with
    // at(), which throws for a missing action.
    for (const CaptureAction action : allCases<CaptureAction>()) {
        auto* stack = new QWidget;
        auto* column = new QVBoxLayout(stack);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(kActionRowSpacing);
        auto* recorder = new ShortcutRecorder(action, m_settings, center);
        column->addWidget(new LabelledRow(label(title(action), symbol(action)), recorder));

        auto* warning = new QWidget(stack);
        auto* warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(0, 0, 0, 0);
        warningRow->addWidget(new SymbolView(
                                  QStringLiteral("exclamationmark.triangle.fill"), kWarningSymbolSize,
                                  [] { return theme::color(SystemColor::orange); }, warning),
                              0, Qt::AlignVCenter);
        auto* warningText = calloutText(QString());
        warningText->setTint(SystemColor::orange);
        warningRow->addWidget(warningText, 1);
        column->addWidget(warning);
        actions->addRow(stack);
        // Kept so that redraw() can change the warning without rebuilding the row; a rebuilt row
        // would destroy its recorder, perhaps in the middle of a recording. The pointers do not
        // own the widgets.
        m_rows[action] = ActionRow{recorder, warning, warningText};
    }

    m_accessibility = newSection(QString());
    auto* note = new QWidget;
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->addWidget(
        calloutText(QStringLiteral("Sem a permissão de Acessibilidade, o clique do botão do mouse "
                                   "também chega ao app em foco (ex.: o botão Voltar do navegador).")),
        1);
    m_allow = new QPushButton(QStringLiteral("Permitir…"), note);
    // Prompts, then opens the accessibility pane; the next tick notices the grant.
    connect(m_allow, &QPushButton::clicked, this,
            [] { SystemPermission(SystemPermission::accessibility).request(); });
    noteRow->addWidget(m_allow, 0, Qt::AlignVCenter);
    m_accessibility->addRow(note);

    m_system = newSection(QStringLiteral("Atalhos de captura do sistema"));
    m_takenText = new KitLabel(QStringLiteral("O Orbel assumiu os atalhos de captura do sistema."),
                               theme::textFont(theme::TextStyle::body), KitLabel::Style::primary);
    m_system->addRow(m_takenText);
    m_giveBack = new QPushButton(QStringLiteral("Devolver os atalhos ao sistema"));
    m_giveBack->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_giveBack, &QPushButton::clicked, this, [this] {
        m_settings.giveBackSystemShortcuts();
        // Read again right away; otherwise the page would show the old state until the next tick,
        // up to 1.5 s later.
        m_systemEnabled = SystemScreenshotShortcuts::anyEnabled();
        redraw();
    });
    m_system->addRow(m_giveBack);
    m_systemState = calloutText(QString());
    m_system->addRow(m_systemState);
    m_takeOverButtons = new QWidget;
    auto* buttons = new QHBoxLayout(m_takeOverButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_takeOver = new QPushButton(QStringLiteral("Assumir os atalhos do sistema"), m_takeOverButtons);
    connect(m_takeOver, &QPushButton::clicked, this, [this] {
        m_settings.takeOverSystemShortcuts();
        // As after giving back, a fresh reading is stored before the redraw, which uses it for the
        // state text and for enabling the take-over button.
        m_systemEnabled = SystemScreenshotShortcuts::anyEnabled();
        redraw();
    });
    buttons->addWidget(m_takeOver);
    m_keyboardSettings = new QPushButton(QStringLiteral("Abrir Atalhos de Teclado…"), m_takeOverButtons);
    connect(m_keyboardSettings, &QPushButton::clicked, this, &ShortcutSettings::openKeyboardSettings);
    // A desktop without a panel for its keys (openbox) is offered none.
    const auto& permissions = platform::service<platform::Permissions>();
    // Either pane is enough to offer the button, since opening tries both. This is asked once, at
    // construction, and redraw() does not touch it.
    m_keyboardSettings->setVisible(permissions.hasSettingsPane(kKeyboardShortcutsPane) ||
                                   permissions.hasSettingsPane(kKeyboardPane));
    buttons->addWidget(m_keyboardSettings);
    buttons->addStretch(1);
    m_system->addRow(m_takeOverButtons);
    m_keyboardSettingsHint = calloutText(QStringLiteral(
        "Este ambiente não tem um painel de atalhos que o Orbel saiba abrir: mude as teclas de "
        "captura nas configurações de teclado do seu ambiente de trabalho."));
    // Stays hidden until an attempt to open the keyboard settings fails; only
    // openKeyboardSettings() changes it later.
    m_keyboardSettingsHint->setVisible(false);
    m_system->addRow(m_keyboardSettingsHint);
    m_defaults = new QPushButton(QStringLiteral("Voltar aos atalhos padrão"));
    m_defaults->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_defaults, &QPushButton::clicked, this, [this] {
        // Going back to the defaults also ends a take-over; when there was none, there is nothing
        // to give back.
        if (m_settings.get(setting::tookOverSystemShortcuts))
            m_settings.giveBackSystemShortcuts();
        // The desktop's state is left to the next tick.
        m_settings.set(setting::shortcuts, Shortcut::appDefaults());
    });
    m_system->addRow(m_defaults);

    // The key is ignored because redraw() depends on several values: the shortcut map, the refused
    // actions and the take-over flag.
    onSettingsChanged([this](const QString&) { redraw(); });
    // Drawn without waiting for the desktop's answer: until it comes, the state text is empty and
    // the take-over button hidden.
    redraw();
    platform::service<platform::SystemShortcuts>().describeDesktop(
        [page = QPointer(this)](platform::SystemShortcuts::Desktop desktop) {
            // The answer may arrive after a tab switch has deleted the page. The guarded pointer
            // is then null and the answer is dropped.
            if (!page)
                return;
            page->m_desktop = std::move(desktop);
            page->redraw();
        });
}

void ShortcutSettings::poll() {
    const bool system = SystemScreenshotShortcuts::anyEnabled();
    const bool granted = accessibilityTrusted();
    // Most of the page depends on neither reading, so a tick that finds both unchanged costs no
    // redraw; a change in either one brings a single redraw for both.
    if (system == m_systemEnabled && granted == m_accessibilityGranted)
        return;
    m_systemEnabled = system;
    m_accessibilityGranted = granted;
    redraw();
}

// Works everything out from the settings and the stored readings, whatever was shown before, so it
// can be called at any time and repeatedly. It writes no setting, which lets it run as the handler
// of settings changes without setting off another.
void ShortcutSettings::redraw() {
    const ShortcutMap& shortcuts = m_settings.get(setting::shortcuts);
    const auto systemUses = [](const Shortcut& shortcut) {
        return SystemScreenshotShortcuts::conflictingEntry(shortcut).has_value();
    };
    for (auto& [action, row] : m_rows) {
        const auto warning = shortcutWarning(action, shortcuts, m_settings.failedShortcuts(), systemUses);
        // Without a warning the text is emptied and the whole warning line hidden, so a solved
        // conflict leaves nothing behind.
        row.warningText->setText(warning.value_or(QString()));
        row.warning->setVisible(warning.has_value());
    }

    // Both conditions must hold: granting the permission hides the note, and so does removing the
    // last mouse shortcut.
    m_accessibility->setVisible(hasMouseShortcut(shortcuts) && !m_accessibilityGranted);

    // The flag picks one of two groups: the taken-over text with the give-back button, or the
    // state text with the take-over buttons. They are not shown together.
    const bool taken = m_settings.get(setting::tookOverSystemShortcuts);
    m_takenText->setVisible(taken);
    m_giveBack->setVisible(taken);
    m_systemState->setVisible(!taken);
    m_takeOverButtons->setVisible(!taken);
    // Set even while hidden, so the wording is already right when the group comes back.
    m_systemState->setText(systemStateWording(m_desktop, m_systemEnabled));
    // A desktop whose keys the tool cannot switch off is offered no take-over.
    m_takeOver->setVisible(m_desktop && m_desktop->hasHotKeys);
    // With the system's shortcuts already off there is nothing to take over, so the button stays
    // in view but greyed out.
    m_takeOver->setEnabled(m_systemEnabled);
}

void ShortcutSettings::openKeyboardSettings() {
    auto& permissions = platform::service<platform::Permissions>();
    // The second pane is tried only if the first does not open, so at most one attempt succeeds.
    const bool opened =
        permissions.openSettingsPane(kKeyboardShortcutsPane) || permissions.openSettingsPane(kKeyboardPane);
    // Never a button that silently does nothing.
    m_keyboardSettingsHint->setVisible(!opened);
}

void ShortcutSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // A timer that is already running is kept. Nothing is read here, so after a return to the
    // screen the earlier readings stand until the first tick.
    if (m_refresh.isActive())
        return;
    m_refresh = platform::service<platform::Scheduler>().every(platform::Duration(kRefreshInterval),
                                                               [this] { poll(); });
}

void ShortcutSettings::hideEvent(QHideEvent* event) {
    SettingsPage::hideEvent(event);
    // Off screen the page asks nothing.
    m_refresh.release();
}

} // namespace orbel::vistrel
