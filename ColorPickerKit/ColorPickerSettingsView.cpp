/*
 * Builds the picker's settings page and keeps it in step with the model. The constructor lays out
 * three sections whose controls write straight to the model, or start a pick through the tool. The
 * model's changed() signal comes back with a key, and the matching refresh method updates just the
 * affected part. Changes made elsewhere, such as a new pick or a refused shortcut, therefore show
 * here too.
 */
#include "ColorPickerSettingsView.h"

#include "ColorPickerModel.h"
#include "ColorPickerTool.h"
#include "ColorSwatch.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SettingsForm.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/SettingsPickerRow.h"
#include "OrbelCore/SettingsSwitchRow.h"
#include "OrbelCore/ShortcutField.h"
#include "OrbelCore/SystemColor.h"
#include "OrbelCore/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orbel::colorpicker {

namespace {

constexpr int kSwatchSpacing = 8;
constexpr int kSwatchCell = 30;
// The colour the format row writes as its preview.
constexpr PickedColor kSample{0.435, 0.447, 0.89};

SettingsLabel* label(const QString& title, const std::optional<QString>& detail, const QString& symbol) {
    return new SettingsLabel(title, detail, symbol, SystemColor::indigo);
}

// The titles follow the order of allCases(), which the format row relies on to turn a chosen index
// back into a format.
QStringList formatTitles() {
    QStringList titles;
    for (const ColorFormat format : allCases<ColorFormat>())
        titles << title(format);
    return titles;
}

} // namespace

const QString ColorPickerSettingsView::kShortcutHint =
    "Abre a lupa em qualquer app. Clique pega a cor; Esc cancela.";
const QString ColorPickerSettingsView::kShortcutRefused = "O sistema recusou esse atalho; escolha outro.";

ColorPickerSettingsView::ColorPickerSettingsView(ColorPickerTool& tool, HotKeyCenter& hotKeys,
                                                 QWidget* parent)
    : QWidget(parent), m_tool(tool) {
    ColorPickerModel& model = tool.model();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* pick = new SettingsSection("Pegar cor");
    m_shortcutLabel = label("Atalho", kShortcutHint, "keyboard");
    m_shortcutField = new ShortcutField(hotKeys, model.hotKey(), ColorPickerModel::kDefaultHotKey);
    // setHotKey() also makes a running tool register the shortcut again. A refusal returns as
    // "hotKeyFailed" and changes the text under the label.
    connect(m_shortcutField, &ShortcutField::comboChanged, this,
            [&model](const std::optional<KeyCombo>& combo) { model.setHotKey(combo); });
    pick->addRow(labelledRow(m_shortcutLabel, m_shortcutField));
    m_testButton = new QPushButton("Pegar cor agora");
    connect(m_testButton, &QPushButton::clicked, this, [this] { m_tool.pick(); });
    pick->addRow(labelledRow(label("Testar", std::nullopt, "eyedropper"), m_testButton));
    layout->addWidget(pick);

    auto* copy = new SettingsSection("Copiar");
    // The row works with indexes: the getter casts the enum, the setter looks the index up in
    // allCases(). Both agree only while the enum and its table list the formats in the same order;
    // OKLCH is 3 in each.
    m_formatRow = new SettingsPickerRow(
        label("Formato ao copiar", QString(), "textformat"), formatTitles(),
        {[&model] { return static_cast<int>(model.format()); },
         [&model](const int& index) { model.setFormat(allCases<ColorFormat>().at(std::size_t(index))); }});
    copy->addRow(m_formatRow);
    // This setting also changes the preview under the format row, which is why "lowercaseHex"
    // leads to refreshFormat() below.
    copy->addRow(new SettingsSwitchRow(
        label("HEX em minúsculas", QString("#6f72e3 em vez de #6F72E3."), "textformat.size.smaller"),
        {[&model] { return model.lowercaseHex(); },
         [&model](const bool& on) { model.setLowercaseHex(on); }}));
    copy->addRow(new SettingsSwitchRow(
        label("Avisar o que foi copiado", QString("Mostra a cor e o valor no rodapé da tela."),
              "text.bubble"),
        {[&model] { return model.showToast(); }, [&model](const bool& on) { model.setShowToast(on); }}));
    layout->addWidget(copy);

    m_recent = new SettingsSection("Cores recentes");
    m_recent->setFooter("Clique numa cor para copiar no formato escolhido; o clique direito copia em outro "
                        "formato. As cores são guardadas em sRGB, como em HEX.");
    layout->addWidget(m_recent);
    layout->addStretch(1);

    // The signal reports later changes only, so the current state is filled in here once, after
    // the widgets it touches exist.
    refreshShortcut();
    refreshFormat();
    rebuildRecent();
    // One setting can arrive under two keys: a new shortcut may emit "hotKeyFailed" and "hotKey",
    // and each refreshes the same field and text.
    connect(&model, &ColorPickerModel::changed, this, [this](const QString& key) {
        if (key == "hotKey" || key == "hotKeyFailed")
            refreshShortcut();
        if (key == "format" || key == "lowercaseHex")
            refreshFormat();
        if (key == "recent")
            rebuildRecent();
    });
}

void ColorPickerSettingsView::refreshShortcut() {
    const ColorPickerModel& model = m_tool.model();
    // Sets the field from the model, so a shortcut changed outside this page shows as well.
    m_shortcutField->setCombo(model.hotKey());
    m_shortcutLabel->detailLabel()->setText(model.hotKeyFailed() ? kShortcutRefused : kShortcutHint);
}

void ColorPickerSettingsView::refreshFormat() {
    m_formatRow->refresh();
    // The preview is the sample colour as a copy would write it. Its parts come to 111, 114 and
    // 227 of 255, so HEX gives 6F72E3, the same colour the lower-case switch quotes in its text.
    m_formatRow->label()->detailLabel()->setText(m_tool.model().text(kSample));
}

void ColorPickerSettingsView::rebuildRecent() {
    // Rows go first, and the pointers to their widgets with them. m_clearButton stays null on the
    // early return below, as there is nothing to clear then.
    m_recent->clearRows();
    m_swatches.clear();
    m_clearButton = nullptr;
    ColorPickerModel& model = m_tool.model();
    if (model.recent().empty()) {
        m_recent->addRow(new KitLabel("Nenhuma cor ainda.", theme::textFont(theme::TextStyle::body),
                                      KitLabel::Style::secondary));
        return;
    }
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setSpacing(kSwatchSpacing);
    const auto copy = [tool = &m_tool](const PickedColor& color, ColorFormat format) {
        tool->copy(color, format);
    };
    // Newest first, as the model keeps them, so the latest pick is at the top left.
    const std::vector<PickedColor>& recent = model.recent();
    for (std::size_t i = 0; i < recent.size(); ++i) {
        auto* swatch = new ColorSwatch(recent[i], model, copy);
        m_swatches.push_back(swatch);
        // Twelve to a row: index 15 lands in row 1, column 3, so a full history of 16 takes two
        // rows.
        grid->addWidget(swatch, int(i) / kSwatchColumns, int(i) % kSwatchColumns);
    }
    // Gives the twelve columns their width even when few are filled, so three colours sit in the
    // same places as the first three of twelve.
    for (int column = 0; column < kSwatchColumns; ++column)
        grid->setColumnMinimumWidth(column, kSwatchCell);
    // The extra column takes up the remaining width, so the cells do not spread out.
    grid->setColumnStretch(kSwatchColumns, 1);
    m_recent->addRow(holder);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    m_clearButton = new QPushButton("Limpar");
    // The model reports "recent" after clearing, and rebuildRecent() then swaps the swatches and
    // this button for the empty text.
    connect(m_clearButton, &QPushButton::clicked, this, [this] { m_tool.model().clear(); });
    row->addWidget(m_clearButton);
    m_recent->addRow(buttons);
}

} // namespace orbel::colorpicker
