#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace orbel::vistrel {

class DragOutHandle;
class ShelfController;

// The tray's content: its title with the count, the "Todos" handle and the clear button, the
// drop zone while files are dragged, and one row per shelved file.
class ShelfView : public QWidget {
    Q_OBJECT
public:
    explicit ShelfView(ShelfController& shelf, QWidget* parent = nullptr);

    QString title() const;
    bool showsDropZone() const;
    // The handles: "Todos" first while there are files, then one per row.
    QList<DragOutHandle*> handles() const;
    // Runs the clear button, or the remove button of the row at `index`.
    void clickClear();
    void clickRemove(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void showDragState();
    QWidget* makeRow(const QString& path);

    QPointer<ShelfController> m_shelf;
    QLabel* m_title = nullptr;
    QWidget* m_allHandleSlot = nullptr;
    DragOutHandle* m_allHandle = nullptr;
    QWidget* m_clear = nullptr;
    QWidget* m_dropZone = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
    QList<DragOutHandle*> m_rowHandles;
};

} // namespace orbel::vistrel
