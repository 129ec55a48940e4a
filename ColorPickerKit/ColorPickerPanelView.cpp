/*
 * Builds the picker's block in the drop-down panel and redraws it as the model changes. The
 * constructor sets up the frame once: section header, format button and an empty content layout.
 * rebuild() then fills that layout from the model's current state, at first directly and later on
 * the model's signal. Clicks go to the tool, which does the picking and copying.
 */
#include "ColorPickerPanelView.h"

#include "ColorPickerModel.h"
#include "ColorPickerTool.h"
#include "ColorSwatch.h"
#include "FormatChip.h"
#include "FormatMenuButton.h"

#include "OrbelCore/ClearLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelTile.h"
#include "OrbelCore/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbel::colorpicker {

namespace {

constexpr int kBlockSpacing = 8;
constexpr int kGridSpacing = 6;
constexpr int kTileWidth = 72;
// The formats with a chip; the UI-code form is offered by the swatches' menus only.
constexpr ColorFormat kChipFormats[] = {ColorFormat::hex, ColorFormat::rgb, ColorFormat::hsl,
                                        ColorFormat::oklch};

QGridLayout* grid(QWidget* owner) {
    auto* layout = new QGridLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGridSpacing);
    return layout;
}

} // namespace

ColorPickerPanelView::ColorPickerPanelView(ColorPickerTool& tool, PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_dismiss(std::move(dismiss)) {
    const ToolInfo info = tool.info();
    // Made once and placed in the section beside the content, so rebuild() does not replace it.
    m_formatButton = new FormatMenuButton(tool.model());
    auto* content = new QWidget;
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(kBlockSpacing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelSection(info.name, info.symbol, info.tint, m_formatButton, content));
    rebuild();
    connect(&tool.model(), &ColorPickerModel::changed, this, [this](const QString& key) {
        // Chip texts depend on the letter case, the tile on the shortcut, and swatches and chips
        // on the recent colours. A change of "format" needs no rebuild, since the chips show a
        // fixed set of formats.
        if (key == "recent" || key == "hotKey" || key == "lowercaseHex")
            rebuild();
    });
}

void ColorPickerPanelView::rebuild() {
    clearLayoutLater(*m_contentLayout);
    // These lists point at widgets of the previous round and must be emptied with the layout, or
    // the accessors would hand out stale pointers. The hint is set again only if there are no
    // colours.
    m_swatches.clear();
    m_chips.clear();
    m_hint = nullptr;
    ColorPickerModel& model = m_tool.model();
    const ToolInfo info = m_tool.info();

    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBlockSpacing);
    // The tile gives the pick to m_dismiss instead of running it, so the dismissal decides when it
    // starts. That inner callback holds the tool and not the view, and so does not need the view
    // by then.
    const auto& combo = model.hotKey();
    // A space keeps the tile's height without a shortcut.
    m_pickTile = new PanelTile("Pegar", "eyedropper", combo ? combo->displayString() : QString(" "), false,
                               info.tint, [this] { m_dismiss([tool = &m_tool] { tool->pick(); }); });
    m_pickTile->setFixedWidth(kTileWidth);
    row->addWidget(m_pickTile, 0, Qt::AlignTop);

    const std::vector<PickedColor>& recent = model.recent();
    // Copying from a swatch leaves the recent list alone, so the order stays as it is and no
    // rebuild follows.
    const auto copy = [tool = &m_tool](const PickedColor& color, ColorFormat format) {
        tool->copy(color, format);
    };
    if (recent.empty()) {
        m_hint = new KitLabel("As cores que você pegar aparecem aqui. Clique numa para copiar de novo.",
                              theme::systemFont(11), KitLabel::Style::secondary);
        m_hint->setWraps(true);
        row->addWidget(m_hint, 1);
    } else {
        auto* holder = new QWidget;
        QGridLayout* swatches = grid(holder);
        for (std::size_t i = 0; i < recent.size(); ++i) {
            auto* swatch = new ColorSwatch(recent[i], model, copy);
            m_swatches.push_back(swatch);
            // Filled row by row, eight to a row: index 10 lands in row 1, column 2.
            swatches->addWidget(swatch, int(i) / kSwatchColumns, int(i) % kSwatchColumns);
        }
        // The column after the last swatch takes the spare width, which keeps the swatches
        // together on the left.
        swatches->setColumnStretch(kSwatchColumns, 1);
        row->addWidget(holder, 1, Qt::AlignTop);
    }
    m_contentLayout->addWidget(top);
    // The chips below need a newest colour; front() on an empty list would be undefined.
    if (recent.empty())
        return;

    auto* chipsHolder = new QWidget;
    QGridLayout* chips = grid(chipsHolder);
    chips->setColumnStretch(0, 1);
    chips->setColumnStretch(1, 1);
    // A copy, because `recent` refers to the model's live list, while the chips' callbacks run
    // later, when another colour may be first.
    const PickedColor newest = recent.front();
    int index = 0;
    for (const ColorFormat format : kChipFormats) {
        auto* chip = new FormatChip(newest.formatted(format, model.lowercaseHex()),
                                    [tool = &m_tool, newest, format] { tool->copy(newest, format); });
        chip->setToolTip("Copiar " + title(format));
        m_chips.push_back(chip);
        // Two chips to a row: index 3, OKLCH, lands in row 1, column 1.
        chips->addWidget(chip, index / 2, index % 2);
        ++index;
    }
    m_contentLayout->addWidget(chipsHolder);
}

} // namespace orbel::colorpicker
