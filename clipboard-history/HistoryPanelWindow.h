#pragma once

#include "OrbelCore/FloatingPanel.h"

#include <functional>

namespace orbel::ambrix {

class HistoryView;
class PanelModel;

// The history panel's window, holding the history view; it also floats over an application in
// full screen, and reports every move so the controller can remember where the user left it.
class HistoryPanelWindow : public FloatingPanel {
    Q_OBJECT
public:
    explicit HistoryPanelWindow(PanelModel& model);

    HistoryView& view() const { return *m_view; }
    std::function<void()> onMoved;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    HistoryView* m_view;
};

} // namespace orbel::ambrix
