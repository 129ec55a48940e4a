#pragma once

#include "OrbelCore/ToolInfo.h"

#include <QWidget>

class QVBoxLayout;

namespace orbel {
class PanelSection;
}

namespace orbel::awake {

class AwakeModel;

// The keep-awake block of the drop-down panel: the state in one line with the hand switch, then
// quick durations, or extensions while a period runs. Drawn again on every change of the model.
class AwakePanelView : public QWidget {
    Q_OBJECT
public:
    AwakePanelView(ToolInfo info, AwakeModel& model, QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }

private:
    void rebuild();
    QWidget* makeAccessory();
    QWidget* makeStateRow();
    QWidget* makeChoiceRow();

    ToolInfo m_info;
    AwakeModel& m_model;
    QVBoxLayout* m_layout;
    PanelSection* m_section = nullptr;
};

} // namespace orbel::awake
