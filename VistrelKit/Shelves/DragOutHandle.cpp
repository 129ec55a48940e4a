/*
 * Turns a widget into a source for dragging files out. A left press arms it, the next move runs
 * the platform drag, and the result is passed to the ShelfController: either the dragging state is
 * withdrawn or the paths are reported as dragged out. A double click opens a lone file instead.
 */
#include "DragOutHandle.h"

#include "Platform/DragAndDrop.h"
#include "Platform/FileManager.h"
#include "Platform/Services.h"
#include "ShelfController.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

namespace orbel::vistrel {

DragOutHandle::DragOutHandle(QStringList paths, ShelfController& shelf, QWidget* label, QWidget* parent)
    : QWidget(parent), m_paths(std::move(paths)), m_shelf(&shelf), m_label(label) {
    // Reparenting makes the handle own the label; resizeEvent then keeps it stretched over the
    // whole handle.
    m_label->setParent(this);
    // Presses on the label reach the handle.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumSize(m_label->sizeHint());
}

QPixmap DragOutHandle::fannedIcons(const QStringList& paths) {
    // Three files give a spread of 8 and a 40 by 40 image, with the icons at (0, 8), (4, 4) and
    // (8, 0). An empty list gives a transparent 32 by 32 image.
    const int spread = kFanStep * int(std::max<qsizetype>(0, paths.size() - 1));
    QPixmap image(kIconSize + spread, kIconSize + spread);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QFileIconProvider icons;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const int step = kFanStep * int(i);
        icons.icon(QFileInfo(paths[i])).paint(&painter, QRect(step, spread - step, kIconSize, kIconSize));
    }
    return image;
}

void DragOutHandle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_label->setGeometry(rect());
}

void DragOutHandle::mousePressEvent(QMouseEvent* event) {
    m_pressed = event->button() == Qt::LeftButton;
}

void DragOutHandle::mouseMoveEvent(QMouseEvent*) {
    // One drag per press.
    if (!m_pressed || m_paths.isEmpty() || !m_shelf)
        return;
    m_pressed = false;
    const QPixmap image = fannedIcons(m_paths);
    // The centre of the first icon, at the lower left of the fan: (16, 24) in the 40 by 40 image
    // of three files.
    const QPoint hotSpot(kIconSize / 2, image.height() - kIconSize / 2);
    m_shelf->setDraggingOut(true);
    // Held apart: the drop may take this handle's row away.
    const QStringList paths = m_paths;
    // The handle itself may be gone when dragFiles returns, so the code after it uses locals and
    // no members. The QPointer also tells whether the controller survived.
    QPointer<ShelfController> shelf = m_shelf;
    const platform::DragOperation operation =
        platform::service<platform::DragAndDrop>().dragFiles(this, paths, image, hotSpot);
    if (!shelf)
        return;
    if (operation == platform::DragOperation::none)
        shelf->setDraggingOut(false);
    else
        shelf->draggedOut(paths);
}

void DragOutHandle::mouseReleaseEvent(QMouseEvent*) {
    m_pressed = false;
}

void DragOutHandle::mouseDoubleClickEvent(QMouseEvent* event) {
    m_pressed = false;
    if (event->button() == Qt::LeftButton && m_paths.size() == 1)
        platform::service<platform::FileManager>().open(m_paths.front());
}

} // namespace orbel::vistrel
