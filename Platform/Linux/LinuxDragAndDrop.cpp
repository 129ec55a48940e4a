/*
 * Starts file drags from the program's own windows and reports other programs' drags as
 * XdndDragWatcher sees them. The two sides share m_dragging, which the watcher can read through
 * the callback it is built with.
 */
#include "LinuxDragAndDrop.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace orbel::platform::linuxbackend {

LinuxDragAndDrop::LinuxDragAndDrop(const std::shared_ptr<Log>& log)
    : m_watcher([this] { return m_dragging; }) {
    if (!m_watcher.start())
        log->info(kProductCategory, "arrastos de outros programas não são vistos (sem X11 ou sem XFixes)");
}

DragOperation LinuxDragAndDrop::dragFiles(QWidget* source, const QStringList& paths, const QPixmap& image,
                                          const QPoint& hotSpot) {
    // exec() below runs its own event loop, so this method can be entered again during a drag; the
    // flag turns that second call away.
    if (!source || paths.isEmpty() || m_dragging)
        return DragOperation::none;
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);

    auto* drag = new QDrag(source);
    drag->setMimeData(data);
    if (!image.isNull()) {
        drag->setPixmap(image);
        drag->setHotSpot(hotSpot);
    }
    m_dragging = true;
    // Blocks until the drop or cancellation. Copy is the default action, and a cancelled drag
    // falls to the default case as none.
    const Qt::DropAction action =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    m_dragging = false;
    switch (action) {
    case Qt::CopyAction:
        return DragOperation::copy;
    case Qt::MoveAction:
        return DragOperation::move;
    case Qt::LinkAction:
        return DragOperation::link;
    default:
        return DragOperation::none;
    }
}

} // namespace orbel::platform::linuxbackend
