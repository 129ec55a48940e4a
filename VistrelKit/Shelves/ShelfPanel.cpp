#include "ShelfPanel.h"

#include "EdgePanel.h"
#include "ShelfController.h"
#include "ShelfView.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace orbel::vistrel {

namespace {
// The dropped files; none unless every dropped item is a local file.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}
} // namespace

ShelfPanel::ShelfPanel(ShelfController& shelf) : m_shelf(&shelf) {
    setAcceptDrops(true);
    m_view = new ShelfView(shelf, this);
    configureEdgePanel(this, QRectF(0, 0, kInitialWidth, kInitialHeight), true);
    m_view->setGeometry(rect());
}

void ShelfPanel::dragEnterEvent(QDragEnterEvent* event) {
    // A drag out of one of our own windows has nothing to shelve.
    if (!m_shelf || event->source()) {
        event->ignore();
        return;
    }
    m_shelf->setTargeted(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShelfPanel::dragLeaveEvent(QDragLeaveEvent* event) {
    if (m_shelf)
        m_shelf->setTargeted(false);
    event->accept();
}

void ShelfPanel::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFiles(event->mimeData());
    if (!m_shelf || event->source() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    m_shelf->setTargeted(false);
    m_shelf->add(paths);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShelfPanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    if (m_shelf && !m_shelf->isExpanded()) {
        m_shelf->setExpanded(true);
        m_shelf->refresh();
    }
}

void ShelfPanel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // The tray stays open while one of its files is being dragged out.
    if (m_shelf && m_shelf->isExpanded() && !m_shelf->isDraggingOut()) {
        m_shelf->setExpanded(false);
        m_shelf->refresh();
    }
}

void ShelfPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
}

} // namespace orbel::vistrel
