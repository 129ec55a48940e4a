#include "MenuPanelWindow.h"

#include "OrbelCore/Theme.h"
#include "Platform/OwnWindows.h"
#include "Platform/Services.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel {

MenuPanelWindow::MenuPanelWindow(QWidget* parent) : QWidget(parent) {
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::popUpMenu;
    // Escape and the blocks' keys reach it while the application in front stays active.
    traits.nonActivating = true;
    traits.keysWithoutActivating = true;
    traits.allDesktops = true;
    traits.skipTaskbar = true;
    traits.shadow = true;
    traits.transparentBackground = true;
    platform::service<platform::OwnWindows>().configure(this, traits);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void MenuPanelWindow::setContent(QWidget* content) {
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (m_content)
        layout()->addWidget(m_content);
}

void MenuPanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MenuPanelWindow::paintEvent(QPaintEvent*) {
    // A popover-like backdrop: the window colour, slightly translucent, with rounded corners.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor backdrop = palette().color(QPalette::Window);
    backdrop.setAlphaF(0.97);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kCornerRadius), backdrop);
}

void MenuPanelWindow::resizeEvent(QResizeEvent* event) {
    // Clip the content to the rounded shape where no compositor gives translucency.
    setMask(theme::roundedMask(rect(), kCornerRadius));
    QWidget::resizeEvent(event);
}

} // namespace orbel
