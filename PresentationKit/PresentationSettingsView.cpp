/*
 * Builds a settings page once, in its constructor, as sections of rows whose bindings read and
 * write the presentation model directly. From then on what varies goes through refresh(), which
 * runs when the model signals a change and pulls its values from the model, the compositor check
 * and the system permissions. An edit therefore travels from row to binding to model, and returns
 * to the page through that signal. refresh() uses the rows and labels kept in members without null
 * checks, so they must all exist before its first call, the constructor's last step.
 */
#include "PresentationSettingsView.h"

#include "OverlayPanel.h"
#include "PresentationModel.h"
#include "PresentationTool.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ShortcutField.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/ToolBadge.h"

#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace orbel::presentation {

namespace {

// Position is the only link between these values and the picker's labels "2×", "3×", "4×", so the
// two lists must change together.
constexpr std::array kZooms{2.0, 3.0, 4.0};
// In the order of the labels "Pequena", "Média", "Grande": picking "Média" is index 1 and stores
// 280.
constexpr std::array kSizes{200.0, 280.0, 400.0};
// These two are the shortcut rows' ordinary details; refresh() swaps them for kRefusedText while
// the shortcut is refused.
const QString kToggleDetail = "Liga e desliga em qualquer app.";
const QString kLoupeDetail = "Abre e fecha a lupa, com ou sem o modo ligado.";

// The index of a stored value among the options; none (-1) for a value written outside the page.
template <std::size_t N> int optionIndex(const std::array<double, N>& options, double value) {
    // Exact comparison of doubles is enough because the pickers store these very constants: a zoom
    // of 3.0 gives 1, while 2.5 gives -1.
    const auto it = std::ranges::find(options, value);
    return it == options.end() ? -1 : int(it - options.begin());
}

// Asks the system on each call and keeps nothing, so a permission granted while the page is open
// counts from the next refresh().
bool trustedForInput() {
    return SystemPermission(SystemPermission::accessibility).isGranted();
}

} // namespace

const QString PresentationSettingsView::kRefusedText = "O sistema recusou esse atalho; escolha outro.";
const QString PresentationSettingsView::kNoCompositorText =
    "Teclas, cliques, holofote e lupa aparecem sem transparência, só com as suas formas. A lupa não vê o "
    "que muda debaixo dela nem das teclas: ali mostra o que viu por último, ou preto.";

// What the key-cast cannot protect is said as it is: a terminal shows every key, also those of a
// prompt that hides them, and where a program tells nothing of its focus only shortcuts show.
const QString PresentationSettingsView::kKeysDetail =
    "Embaixo, no meio da tela onde está o mouse. Campos de senha não aparecem; a senha que um terminal "
    "pede sem mostrar aparece. Nos programas sem acessibilidade só aparecem os atalhos.";
const QString PresentationSettingsView::kCoverDetail =
    "Cobre a área de trabalho com o fundo de tela; nada no gerenciador de arquivos muda.";

// The bindings and connections capture the model by reference, so the tool and its model must
// outlive this page.
PresentationSettingsView::PresentationSettingsView(PresentationTool& tool, QWidget* parent)
    : QWidget(parent), m_tool(tool) {
    PresentationModel& model = tool.model();
    const Tint red(SystemColor::red);
    // Given this widget as parent, the layout installs itself on the page, and each section added
    // to it becomes the page's child and is deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    // Both warning sections are built whatever the current state, and refresh() only shows or
    // hides them. That way they can come and go at the top while the page is open, without
    // rebuilding the layout.
    m_permissionSection = new SettingsSection;
    m_permissionSection->addRow(new PermissionRow(
        SystemPermission::accessibility,
        QString("Para ver as teclas e os cliques de todos os apps (sem mudar nada neles).")));
    layout->addWidget(m_permissionSection);

    m_compositorSection = new SettingsSection;
    m_compositorSection->addRow(new SettingsLabel("Sem compositor na área de trabalho", kNoCompositorText,
                                                  QString("exclamationmark.triangle.fill"),
                                                  Tint(SystemColor::orange)));
    layout->addWidget(m_compositorSection);

    auto* now = new SettingsSection("Agora");
    // The title and grey tint given here last only until refresh() sets them from the mode at the
    // end of the constructor.
    m_active = new SettingsSwitchRow(new SettingsLabel("Desligada",
                                                       QString("Abrir o Orbel começa sempre desligado."),
                                                       tool.info().symbol, Tint(SystemColor::gray)),
                                     Binding<bool>{[&model] { return model.active(); },
                                                   [&model](const bool& on) { model.setActive(on); }});
    now->addRow(m_active);
    m_toggleField =
        new ShortcutField(tool.hotKeys(), model.toggleHotKey(), PresentationModel::defaultToggle());
    // With the page as context object the connection ends when the page is destroyed, so the
    // lambda cannot run for a page that is gone.
    connect(m_toggleField, &ShortcutField::comboChanged, this,
            [&model](const std::optional<KeyCombo>& combo) { model.setToggleHotKey(combo); });
    // shortcutRow() also fills m_toggleDetail, which refresh() writes to; the row must be made
    // before the first refresh.
    now->addRow(shortcutRow("Atalho", "keyboard", m_toggleDetail, m_toggleField));
    layout->addWidget(now);

    auto* shown = new SettingsSection("O que aparece");
    m_keys = new SettingsSwitchRow(
        new SettingsLabel("Teclas na tela",
                          PresentationSettingsView::kKeysDetail,
                          QString("keyboard"), red),
        Binding<bool>{[&model] { return model.showKeys(); },
                      [&model](const bool& on) { model.setShowKeys(on); }});
    // Two labels stand for one boolean: index 0 is only shortcuts, index 1 is everything typed.
    m_whichKeys = new SettingsPickerRow(
        new SettingsLabel("Quais teclas", std::nullopt, QString("character.cursor.ibeam"), red),
        {"Só atalhos (Ctrl, Alt, Super e teclas especiais)", "Tudo o que for digitado"},
        Binding<int>{[&model] { return model.onlyShortcuts() ? 0 : 1; },
                     [&model](const int& index) {
                         // An index outside the list must leave the setting alone. Without this
                         // test -1 would be stored as false and switch to showing everything
                         // typed.
                         if (index == 0 || index == 1)
                             model.setOnlyShortcuts(index == 0);
                     }});
    m_clicks = new SettingsSwitchRow(
        new SettingsLabel("Destacar os cliques",
                          QString("Um círculo amarelo no clique, azul no clique direito."),
                          QString("cursorarrow.click"), red),
        Binding<bool>{[&model] { return model.showClicks(); },
                      [&model](const bool& on) { model.setShowClicks(on); }});
    m_halo = new SettingsSwitchRow(new SettingsLabel("Holofote no cursor",
                                                     QString("Um círculo suave que acompanha o mouse."),
                                                     QString("circle.dashed.inset.filled"), red),
                                   Binding<bool>{[&model] { return model.showHalo(); },
                                                 [&model](const bool& on) { model.setShowHalo(on); }});
    m_desktop = new SettingsSwitchRow(
        new SettingsLabel(
            "Esconder os ícones da área de trabalho",
            PresentationSettingsView::kCoverDetail,
            QString("menubar.dock.rectangle"), red),
        Binding<bool>{[&model] { return model.hideDesktop(); },
                      [&model](const bool& on) { model.setHideDesktop(on); }});
    // The list's type is spelled out because the rows are of two classes, from which a plain
    // braced list could not deduce a common pointer type. Its order is the order on the page.
    for (QWidget* row : std::initializer_list<QWidget*>{m_keys, m_whichKeys, m_clicks, m_halo, m_desktop})
        shown->addRow(row);
    layout->addWidget(shown);

    auto* loupe = new SettingsSection("Lupa");
    loupe->setFooter("A lupa mostra a tela ampliada em volta do mouse; o Orbel não aparece dentro dela.");
    m_loupeField = new ShortcutField(tool.hotKeys(), model.loupeHotKey(), PresentationModel::defaultLoupe());
    connect(m_loupeField, &ShortcutField::comboChanged, this,
            [&model](const std::optional<KeyCombo>& combo) { model.setLoupeHotKey(combo); });
    loupe->addRow(shortcutRow("Atalho da lupa", "plus.magnifyingglass", m_loupeDetail, m_loupeField));
    // A stored zoom that is not among the options reads as -1 and stays stored until the user
    // picks one of the three.
    m_zoom = new SettingsPickerRow(
        new SettingsLabel("Aumento", std::nullopt, QString("magnifyingglass"), red), {"2×", "3×", "4×"},
        Binding<int>{[&model] { return optionIndex(kZooms, model.zoom()); },
                     [&model](const int& index) {
                         // Checked before the cast: a negative index turned into std::size_t would
                         // become a huge one and read past the array.
                         if (index >= 0 && index < int(kZooms.size()))
                             model.setZoom(kZooms[std::size_t(index)]);
                     }});
    m_size = new SettingsPickerRow(new SettingsLabel("Tamanho", std::nullopt, QString("circle"), red),
                                   {"Pequena", "Média", "Grande"},
                                   Binding<int>{[&model] { return optionIndex(kSizes, model.loupeSize()); },
                                                [&model](const int& index) {
                                                    if (index >= 0 && index < int(kSizes.size()))
                                                        model.setLoupeSize(kSizes[std::size_t(index)]);
                                                }});
    loupe->addRow(m_zoom);
    loupe->addRow(m_size);
    // This permission concerns the loupe alone, so its row sits in this section and not with the
    // one at the top.
    m_screenRecordingRow =
        new PermissionRow(SystemPermission::screenRecording,
                          QString("A lupa mostra a tela ampliada: precisa da Gravação de Tela."));
    loupe->addRow(m_screenRecordingRow);
    layout->addWidget(loupe);

    connect(&model, &PresentationModel::changed, this, &PresentationSettingsView::refresh);
    // Called by hand once, since the signal only reports later changes; until here the shortcut
    // rows' details are blank.
    refresh();
}

// Makes a labelled row around the field and hands the label's detail line back through the
// reference, so the caller can keep it and change its text later.
QWidget* PresentationSettingsView::shortcutRow(const QString& title, const QString& symbol, KitLabel*& detail,
                                               ShortcutField* field) {
    // The detail is set by refresh(): the shortcut's use, or the refusal.
    auto* label = new SettingsLabel(title, QString(" "), symbol, Tint(SystemColor::red));
    detail = label->detailLabel();
    return labelledRow(label, field);
}

// Runs in answer to the model's change signal, so it should only read the model: setting a value
// from here could bring the signal round again.
void PresentationSettingsView::refresh() {
    const PresentationModel& model = m_tool.model();
    // The section can also show with the permission granted: if the tool then fails to start its
    // input tap, tapFailed() alone brings it up.
    m_permissionSection->setVisible(!trustedForInput() || model.tapFailed());
    m_compositorSection->setVisible(!OverlayPanel::translucent());
    m_active->label()->titleLabel()->setText(model.active() ? "Apresentando" : "Desligada");
    m_active->label()->badge()->setTint(Tint(model.active() ? SystemColor::red : SystemColor::gray));
    // Apart from the loop below because this row's title and badge change along with its switch.
    m_active->refresh();
    for (SettingsSwitchRow* row : {m_keys, m_clicks, m_halo, m_desktop})
        row->refresh();
    m_whichKeys->refresh();
    // The choice of keys has no effect while keys are not shown; the row is disabled but still
    // displays the stored choice.
    m_whichKeys->setEnabled(model.showKeys());
    m_zoom->refresh();
    m_size->refresh();
    // The fields hold their own copy of the shortcut, so it is set again here in case the model
    // was changed from somewhere else.
    m_toggleField->setCombo(model.toggleHotKey());
    m_loupeField->setCombo(model.loupeHotKey());
    // Each shortcut has its own failure flag, so one row can show the refusal while the other
    // keeps its usual detail.
    m_toggleDetail->setText(model.toggleFailed() ? kRefusedText : kToggleDetail);
    m_loupeDetail->setText(model.loupeFailed() ? kRefusedText : kLoupeDetail);
    m_screenRecordingRow->setVisible(!SystemPermission(SystemPermission::screenRecording).isGranted());
}

} // namespace orbel::presentation
