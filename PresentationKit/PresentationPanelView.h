#pragma once

#include "OrbelCore/ToolModule.h"

#include <QWidget>

class QVBoxLayout;

namespace orbel {
class KitLabel;
class PanelSection;
} // namespace orbel

namespace orbel::presentation {

class PresentationModel;
class PresentationTool;

// The tool's block in the drop-down panel: whether the mode is on and what it shows, with its
// switch; chips for the four effects; a row that opens or closes the loupe once the panel has
// gone. Drawn again on every change of the model.
class PresentationPanelView : public QWidget {
    Q_OBJECT
public:
    PresentationPanelView(PresentationTool& tool, PanelDismiss dismiss, QWidget* parent = nullptr);

    // "atalhos, cliques": the effects that are on, or "nada escolhido".
    static QString effectList(const PresentationModel& model);
    // The status row's text and the loupe row's.
    static QString statusText(const PresentationModel& model);
    static QString loupeText(const PresentationModel& model);

    PanelSection* section() const { return m_section; }

private:
    void rebuild();
    QWidget* makeStatusRow();
    QWidget* makeChipRow();
    QWidget* makeLoupeRow();

    PresentationTool& m_tool;
    PresentationModel& m_model;
    PanelDismiss m_dismiss;
    QVBoxLayout* m_layout;
    PanelSection* m_section = nullptr;
};

} // namespace orbel::presentation
