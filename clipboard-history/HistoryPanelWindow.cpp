#include "HistoryPanelWindow.h"

#include "HistoryView.h"

#include "OrbelCore/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {
constexpr qreal kPanelRadius = 14;
// The material behind the content: the window colour, nearly opaque.
constexpr qreal kMaterialOpacity = 0.97;
} // namespace

HistoryPanelWindow::HistoryPanelWindow(PanelModel& model) : QWidget(nullptr), m_view(new HistoryView(model)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle("Área de transferência");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(m_view->size());
}

void HistoryPanelWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor material = theme::isDarkAppearance() ? QColor(40, 40, 42) : QColor(246, 246, 246);
    material.setAlphaF(kMaterialOpacity);
    painter.fillPath(theme::roundedRect(rect(), kPanelRadius), material);
}

void HistoryPanelWindow::resizeEvent(QResizeEvent* event) {
    setMask(theme::roundedMask(rect(), kPanelRadius));
    QWidget::resizeEvent(event);
}

void HistoryPanelWindow::moveEvent(QMoveEvent*) {
    if (onMoved)
        onMoved();
}

} // namespace orbel::ambrix
