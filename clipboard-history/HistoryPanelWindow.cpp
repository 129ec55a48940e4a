/*
 * Wraps one history view in a floating window of fixed size and passes window moves to a callback.
 */
#include "HistoryPanelWindow.h"

#include "HistoryView.h"

#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {

platform::WindowTraits historyPanelTraits() {
    platform::WindowTraits traits = FloatingPanel::panelTraits();
    traits.fullScreenAuxiliary = true;
    return traits;
}

} // namespace

HistoryPanelWindow::HistoryPanelWindow(PanelModel& model)
    : FloatingPanel(historyPanelTraits()), m_view(new HistoryView(model)) {
    setWindowTitle("Área de transferência");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes this window its parent, which deletes it.
    layout->addWidget(m_view);
    setFixedSize(m_view->size());
}

void HistoryPanelWindow::moveEvent(QMoveEvent*) {
    if (onMoved)
        onMoved();
}

} // namespace orbel::ambrix
