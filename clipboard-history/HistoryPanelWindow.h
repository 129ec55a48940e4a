#pragma once

#include <QWidget>

#include <functional>

namespace orbel::ambrix {

class HistoryView;
class PanelModel;

// The history panel's window: a round-cornered translucent surface holding the history view,
// which reports every move so the controller can remember where the user left it.
class HistoryPanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPanelWindow(PanelModel& model);

    HistoryView& view() const { return *m_view; }
    std::function<void()> onMoved;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Clipped to its rounded shape: without a compositor its corners would show black.
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    HistoryView* m_view;
};

} // namespace orbel::ambrix
