/*
 * Fills the panel with its card and passes Qt's enter and leave events to the controller's
 * hoverChanged. Capture and controller are held weakly, so a panel that outlives either reports
 * nothing.
 */
#include "VaralItemPanel.h"

#include "EdgePanel.h"
#include "VaralCard.h"
#include "VaralController.h"

namespace orbel::vistrel {

VaralItemPanel::VaralItemPanel(const std::shared_ptr<CaptureItem>& item, VaralController& controller)
    : m_item(item), m_controller(&controller) {
    // Created before the panel is configured, because resizeEvent uses m_card without a check.
    m_card = new VaralCard(item, controller, this);
    configureEdgePanel(this, QRectF(0, 0, kInitialWidth, kInitialHeight), false);
    m_card->setGeometry(rect());
}

void VaralItemPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    reportHover(true);
}

void VaralItemPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    reportHover(false);
}

void VaralItemPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_card->setGeometry(rect());
}

void VaralItemPanel::reportHover(bool inside) {
    const auto item = m_item.lock();
    if (item && m_controller)
        m_controller->hoverChanged(item, inside);
}

} // namespace orbel::vistrel
