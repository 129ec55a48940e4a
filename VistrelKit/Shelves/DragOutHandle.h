#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace orbel::vistrel {

class ShelfController;

// Something on the shelf that drags its files out (one row, or "Todos" with them all): a press
// and any movement start the drag, with the files' icons fanned under the pointer; a double click
// opens the file when it carries exactly one. `label` fills the handle.
class DragOutHandle : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 32;
    static constexpr int kFanStep = 4;

    DragOutHandle(QStringList paths, ShelfController& shelf, QWidget* label, QWidget* parent = nullptr);

    const QStringList& paths() const { return m_paths; }
    // The icons of the files, each 4 points further right and up than the one before.
    static QPixmap fannedIcons(const QStringList& paths);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList m_paths;
    QPointer<ShelfController> m_shelf;
    QWidget* m_label = nullptr;
    bool m_pressed = false;
};

} // namespace orbel::vistrel
