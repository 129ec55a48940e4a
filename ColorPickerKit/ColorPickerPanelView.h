#pragma once

#include "OrbelCore/ToolModule.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace orbel {
class KitLabel;
class PanelTile;
} // namespace orbel

namespace orbel::colorpicker {

class ColorPickerTool;
class ColorSwatch;
class FormatChip;
class FormatMenuButton;

// The colour picker's block in the drop-down panel: the "Pegar" tile beside the recent colours,
// then the newest one in four formats to copy. Follows the model live.
class ColorPickerPanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwatchColumns = 8;

    ColorPickerPanelView(ColorPickerTool& tool, PanelDismiss dismiss, QWidget* parent = nullptr);

    FormatMenuButton* formatButton() const { return m_formatButton; }
    PanelTile* pickTile() const { return m_pickTile; }
    // Null while there are colours.
    KitLabel* hint() const { return m_hint; }
    const std::vector<ColorSwatch*>& swatches() const { return m_swatches; }
    const std::vector<FormatChip*>& chips() const { return m_chips; }

private:
    void rebuild();

    ColorPickerTool& m_tool;
    PanelDismiss m_dismiss;
    FormatMenuButton* m_formatButton = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
    PanelTile* m_pickTile = nullptr;
    KitLabel* m_hint = nullptr;
    std::vector<ColorSwatch*> m_swatches;
    std::vector<FormatChip*> m_chips;
};

} // namespace orbel::colorpicker
