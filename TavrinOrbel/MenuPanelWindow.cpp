/*
 * Hosts one content widget at a time, filling the whole window, and turns Escape into the onCancel
 * callback.
 */
#include "MenuPanelWindow.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace orbel {

MenuPanelWindow::MenuPanelWindow(QWidget* parent) : FloatingPanel(panelTraits(), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void MenuPanelWindow::setContent(QWidget* content) {
    if (m_content) {
        // Hidden at once, so the old content takes no layout space while it awaits deletion.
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

} // namespace orbel
