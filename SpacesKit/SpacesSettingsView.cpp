/*
 * Builds the settings page for instant desktop switching and keeps it in step with the model. The
 * constructor creates lasting sections; rebuild() empties four of them and fills them with new
 * rows, whose switches read and write the model through bindings. While the page is visible a
 * repeating timer asks the model to refresh, and the model's changed signal leads to
 * refreshIfChanged(). That compares a text snapshot of the state with the one last drawn and
 * rebuilds only on a difference. A model value newly shown by rebuild() needs a place in
 * shownState(), or its change alone will not redraw the page.
 */
#include "SpacesSettingsView.h"

#include "SpacesModel.h"
#include "SpacesSystemState.h"

#include "OrbelCore/Binding.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel::spaces {

namespace {

constexpr int kSpacesBadgeSide = 22;

// Pairs a getter and a setter into the binding the switch works through. Both callables are kept
// with the row, so whatever they capture by reference, here the model, has to outlive it.
SettingsSwitchRow* switchRow(const QString& title, const QString& detail, const QString& symbol,
                             const Tint& tint, std::function<bool()> get, std::function<void(bool)> set) {
    return new SettingsSwitchRow(
        new SettingsLabel(title, detail, symbol, tint),
        Binding<bool>{std::move(get), [set = std::move(set)](const bool& on) { set(on); }});
}

KitLabel* monospacedValue(const QString& text) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(13);
    return new KitLabel(text, font, KitLabel::Style::secondary);
}

// Both sides' keys; every one of them where the desktop has several a side (GNOME has three).
QString keysText(const SpaceShortcut::Pair& shortcuts) {
    // One key on each side gives the short form, "X e Y". If either side has several keys, or
    // none, the long form lists everything per side: three on the left and one on the right still
    // name the direction of each group.
    if (shortcuts.left.keys().size() == 1 && shortcuts.right.keys().size() == 1)
        return shortcuts.left.display() + " e " + shortcuts.right.display();
    return shortcuts.left.displayAll() + " para a esquerda e " + shortcuts.right.displayAll() +
           " para a direita";
}

// Picks the sentence that describes the keyboard shortcuts on this desktop; the first case that
// fits wins, so the order matters. Shortcuts that are off come before a desktop that already
// switches at once, and that before one that keeps its keys. Only the last two sentences describe
// keys Orbel can answer. rebuild() uses the result as the switch's detail or, when no switch is
// offered, as a reason in the footer.
QString keyboardDetail(const SpaceShortcut::Pair& shortcuts,
                       const platform::SystemShortcuts::DesktopSwitching& desktop) {
    const QString keys = keysText(shortcuts);
    // A desktop without a name gets generic wording. With the name "GNOME" these two become "do
    // GNOME" and "GNOME"; with an empty one, "do sistema" and "gerenciador de janelas".
    const QString owner = desktop.desktop.isEmpty() ? QString("do sistema") : "do " + desktop.desktop;
    const QString manager = desktop.desktop.isEmpty() ? QString("gerenciador de janelas") : desktop.desktop;
    // Both sides have to be off for this answer; one enabled side is enough to go on to the cases
    // below.
    if (!shortcuts.left.enabled && !shortcuts.right.enabled)
        return "Os atalhos " + owner + " para ir à área de trabalho vizinha estão desligados.";
    if (!desktop.animates)
        return "O " + manager + " já troca de área de trabalho na hora com " + keys +
               "; o Orbel deixa esses atalhos com ele. Os botões do painel e o teste abaixo continuam valendo.";
    if (!desktop.keysCanBeTaken)
        return "O " + manager + " guarda " + keys +
               " para si, e o Orbel não consegue tomá-los: a troca pelo teclado fica com o " + manager + ".";
    // Handled before the last sentence, which names the desktop that gets its keys back and would
    // have a gap there without a name.
    if (desktop.desktop.isEmpty())
        return keys + ", os atalhos do sistema para ir à área de trabalho vizinha.";
    return keys + ", os atalhos " + owner +
           " para ir à área de trabalho vizinha: enquanto isto está ligado, o Orbel os atende sem a animação "
           "e os devolve ao " +
           desktop.desktop + " quando é desligado.";
}

} // namespace

// The words are feminine because they agree with "Rolagem natural" in the sentence rebuild() puts
// them in.
QString SpacesSettingsView::naturalScrollingWord() {
    return naturalScrolling() ? "ligada" : "desligada";
}

SpacesSettingsView::SpacesSettingsView(SpacesModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_permission(new SettingsSection),
      m_switches(new SettingsSection("Trocar de área de trabalho sem animação")), m_now(new SettingsSection("Agora")),
      m_tuning(new SettingsSection("Ajuste fino")), m_diagnosis(new SettingsSection("Diagnóstico")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The permission row never changes, so it is added once here; rebuild() only shows or hides
    // its section.
    m_permission->addRow(new PermissionRow(
        SystemPermission::accessibility,
        QString("É com ela que o Orbel percebe o atalho e o gesto antes de o sistema trocar de área de trabalho.")));
    // The order of this list is the order on the page. Adding a section to the layout also makes
    // it a child of this widget, which then owns it.
    for (SettingsSection* section : {m_permission, m_switches, m_now, m_tuning, m_diagnosis})
        layout->addWidget(section);
    connect(&m_model, &SpacesModel::changed, this, &SpacesSettingsView::refreshIfChanged);
    // The first build also fills m_shown, so a later signal that brings nothing new is ignored.
    rebuild();
}

// Flattens the state behind the page into one string, a line per value, so that two states can be
// compared with a single test. It is only compared, never parsed, so the order of the values is
// free as long as each call uses the same one.
QString SpacesSettingsView::shownState() const {
    const SpacesModel& model = m_model;
    const auto& s = model.stats();
    const auto position = model.position();
    QStringList parts;
    for (bool flag : {model.keyboard(), model.follow(), model.trackpad(), model.invertDirection(),
                      model.accessibilityGranted(), model.shortcuts().left.enabled,
                      model.shortcuts().right.enabled, model.gesturesAvailable(),
                      model.refusedShortcuts().empty(), model.directionMatters(), model.desktop().animates,
                      model.desktop().keysCanBeTaken, model.knowsOverview()})
        parts << (flag ? "1" : "0");
    // A layout that cannot be read is written as 0 and 0, while desktop 2 of 4 gives 2 and 4.
    // Losing or regaining the layout therefore counts as a change too.
    for (qint64 value : {qint64(s.switched), qint64(s.followed), qint64(s.edge), qint64(s.overview),
                         qint64(s.unknownLayout), qint64(model.tapTimeouts()), model.switchCount(),
                         qint64(position ? position->current : 0), qint64(position ? position->total : 0)})
        parts << QString::number(value);
    parts << model.shortcuts().left.display() << model.shortcuts().right.display() << model.desktop().desktop
          << model.testResult().value_or("-");
    // The separator keeps neighbouring values apart: without it, 1 followed by 12 would look the
    // same as 11 followed by 2.
    return parts.join('\n');
}

// A rebuild replaces the rows, including the test result whose text the user may be selecting.
// Skipping it when nothing differs keeps the periodic refresh from disturbing the page.
void SpacesSettingsView::refreshIfChanged() {
    if (shownState() != m_shown)
        rebuild();
}

// Draws the page from the model's present state. Pointers to optional rows are set to null first
// and stay null when their condition fails, so the accessors do not hand out rows of an earlier
// build. Callers should fetch the pointers again after a rebuild instead of keeping them.
void SpacesSettingsView::rebuild() {
    // Taken before the rows are built, so anything that alters the model during the build shows up
    // as a difference at the next signal.
    m_shown = shownState();
    for (SettingsSection* section : {m_switches, m_now, m_tuning, m_diagnosis})
        section->clearRows();
    // The lambdas below capture this reference by reference, which binds them to the model itself
    // and not to the local name. They stay valid after this method returns, for as long as the
    // model lives.
    SpacesModel& model = m_model;
    m_permission->setVisible(!model.accessibilityGranted());

    // Only what can act on this desktop is offered; one line says why the rest is not.
    const QString keyboard = keyboardDetail(model.shortcuts(), model.desktop());
    // Gathers one reason for each switch left out below; the sentences are joined with spaces into
    // the footer of the section.
    QStringList absent;
    m_keyboardSwitch = nullptr;
    if (model.keyboardUseful()) {
        QString detail = keyboard;
        if (!model.refusedShortcuts().empty())
            detail += " Outro programa já usa esse atalho; enquanto isso a troca fica com o sistema.";
        m_keyboardSwitch = switchRow(
            "Atalho do teclado", detail, "keyboard", SystemColor::purple, [&model] { return model.keyboard(); },
            [&model](bool on) { model.setKeyboard(on); });
        m_switches->addRow(m_keyboardSwitch);
    } else {
        absent << keyboard;
    }
    // Where the desktop does not slide there is nothing to spare by following.
    m_followSwitch = nullptr;
    if (model.desktop().animates) {
        m_followSwitch = switchRow(
            "Seguir o app no Alt+Tab",
            "Ao ir para um app que está em outra área de trabalho (Alt+Tab, barra de tarefas, gerenciador "
            "de arquivos), troca na hora em vez de deslizar até lá.",
            "arrow.right.to.line", SystemColor::purple, [&model] { return model.follow(); },
            [&model](bool on) { model.setFollow(on); });
        m_switches->addRow(m_followSwitch);
    } else {
        absent << "Sem deslizar, ir até o app ativado já é imediato.";
    }
    m_trackpadSwitch = nullptr;
    if (model.gesturesAvailable()) {
        m_trackpadSwitch = switchRow(
            "Gesto do touchpad",
            "Três ou quatro dedos na horizontal. Os gestos para cima e para baixo continuam iguais.",
            "hand.draw.fill", SystemColor::purple, [&model] { return model.trackpad(); },
            [&model](bool on) { model.setTrackpad(on); });
        m_switches->addRow(m_trackpadSwitch);
    } else {
        absent << "Este servidor gráfico não entrega gestos do touchpad (XInput 2.4).";
    }
    m_switches->setFooter(absent.join(' '));
    // With all three switches offered the list is empty, and the footer label is hidden.
    m_switches->footerLabel()->setVisible(!absent.isEmpty());

    m_positionValue = nullptr;
    if (const auto position = model.position()) {
        // Current 2 and total 4 read "2 de 4".
        m_positionValue = monospacedValue(QString("%1 de %2").arg(position->current).arg(position->total));
        m_now->addRow(labelledRow(new SettingsLabel("Área de trabalho atual", std::nullopt,
                                                    QString("rectangle.split.3x1.fill"), SystemColor::purple),
                                  m_positionValue));
    }
    // The locale adds its digit grouping, so 12345 reads "12.345" in Brazilian Portuguese. The
    // diagnostic counters further down are written as plain digits.
    m_counterValue = monospacedValue(QLocale().toString(model.switchCount()));
    m_now->addRow(labelledRow(new SettingsLabel("Trocas instantâneas até agora", std::nullopt,
                                                QString("bolt.fill"), SystemColor::purple),
                              m_counterValue));

    auto* testRow = new QWidget;
    auto* testLine = new QHBoxLayout(testRow);
    testLine->setContentsMargins(0, 0, 0, 0);
    testLine->setSpacing(10);
    testLine->addWidget(new ToolBadge("stopwatch", SystemColor::purple, kSpacesBadgeSide));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new KitLabel("Testar uma troca", theme::systemFont(13), KitLabel::Style::primary));
    m_testResult = new QLabel(model.testResult().value_or("Mede para onde foi e em quantos milissegundos."));
    m_testResult->setFont(theme::textFont(theme::TextStyle::caption));
    m_testResult->setWordWrap(true);
    m_testResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The outcome is recognised by its wording: a result containing "trocado" is coloured orange.
    // Rewording the result text without changing this test would lose the warning colour.
    const bool wrongWay = model.testResult() && model.testResult()->contains("trocado");
    QPalette palette = m_testResult->palette();
    palette.setColor(QPalette::WindowText, wrongWay ? theme::color(SystemColor::orange) : theme::secondary());
    m_testResult->setPalette(palette);
    texts->addWidget(m_testResult);
    // The stretch factor gives the texts the spare width, so the two buttons keep to the right end
    // of the row.
    testLine->addLayout(texts, 1);
    m_testLeft = new QPushButton("← Área de trabalho");
    m_testRight = new QPushButton("Área de trabalho →");
    for (QPushButton* button : {m_testLeft, m_testRight}) {
        // Without the permission the buttons stay visible but cannot be pressed. The permission is
        // part of shownState(), so granting it leads to a rebuild that enables them.
        button->setEnabled(model.accessibilityGranted());
        testLine->addWidget(button);
    }
    // The buttons are new in each build and have to be connected each time; false tests a switch
    // to the left, true one to the right.
    connect(m_testLeft, &QPushButton::clicked, this, [&model] { model.test(false); });
    connect(m_testRight, &QPushButton::clicked, this, [&model] { model.test(true); });
    m_now->addRow(testRow);

    m_pause = nullptr;
    if (model.tapTimeouts() >= 1) {
        m_pause =
            new KitLabel(QString("O sistema pausou a troca instantânea %1 vez(es) porque o Orbel demorou a "
                                 "responder; nessas horas a troca sai com animação.")
                             .arg(model.tapTimeouts()),
                         theme::textFont(theme::TextStyle::callout), KitLabel::Style::primary);
        m_pause->setTint(Tint(SystemColor::orange));
        m_pause->setWraps(true);
        m_now->addRow(m_pause);
    }

    // Built even where the section is hidden below, so m_invertSwitch is set after every build,
    // unlike the three switches above.
    m_invertSwitch = switchRow(
        "Inverter o sentido",
        "Só se " + model.shortcuts().right.display() +
            " estiver indo para a esquerda. No gesto, o sentido depende da \"Rolagem natural\" (aqui está " +
            naturalScrollingWord() + ").",
        "arrow.left.arrow.right", SystemColor::gray, [&model] { return model.invertDirection(); },
        [&model](bool on) { model.setInvertDirection(on); });
    m_tuning->addRow(m_invertSwitch);
    // Where the switch names the Space it cannot go the wrong way, and there is no natural
    // scrolling to read.
    m_tuning->setVisible(model.directionMatters());

    // Holds the value labels in the order of the counters, so an index depends on which optional
    // ones are present: the unreadable-layout counter is at 4 when the overview is known and at 3
    // when it is not.
    m_diagnostics.clear();
    const auto& stats = model.stats();
    std::vector<std::pair<QString, int>> counters{
        {"Trocas pelo atalho ou gesto", stats.switched},
        {"Trocas seguindo um app", stats.followed},
        {"Pedidos na borda (deixados para o sistema)", stats.edge},
    };
    // Only counters that can count here: an overview this desktop tells of, pauses it makes.
    if (model.knowsOverview())
        counters.emplace_back("Deixados para o sistema (visão geral aberta)", stats.overview);
    counters.emplace_back("Deixados para o sistema (layout ilegível)", stats.unknownLayout);
    if (model.tapTimeouts() >= 1)
        counters.emplace_back("Pausas do sistema por demora", model.tapTimeouts());
    m_diagnosis->setFooter(
        QString("A troca pede ao gerenciador de janelas a área de trabalho vizinha, de uma vez, em vez de deixar "
                "o atalho ou o gesto seguir o caminho animado. Não precisa de nenhuma permissão especial. Se o "
                "gerenciador de janelas não publicar suas áreas de trabalho, a troca fica com ele, como sem o "
                "Orbel.") +
        (model.knowsOverview() ? QString()
                               : QString(" Este gerenciador de janelas não diz quando mostra a visão geral das "
                                         "janelas, então nada é deixado para ela.")));
    for (const auto& [title, value] : counters) {
        KitLabel* number = monospacedValue(QString::number(value));
        m_diagnostics.push_back(number);
        m_diagnosis->addRow(
            labelledRow(new SettingsLabel(title, std::nullopt, std::nullopt, SystemColor::gray), number));
    }
}

// Refreshes at once, so the page does not open with old values and wait a full interval for new
// ones. The handle keeps the timer going until hideEvent() replaces it.
void SpacesSettingsView::showEvent(QShowEvent* event) {
    m_model.refreshState();
    m_refresh = platform::service<platform::Scheduler>().every(platform::Duration(kRefreshSeconds),
                                                               [this] { m_model.refreshState(); });
    QWidget::showEvent(event);
}

void SpacesSettingsView::hideEvent(QHideEvent* event) {
    // An empty handle ends the periodic refresh. Changes the model signals while the page is
    // hidden still reach refreshIfChanged(), since that connection does not depend on visibility.
    m_refresh = {};
    QWidget::hideEvent(event);
}

} // namespace orbel::spaces
