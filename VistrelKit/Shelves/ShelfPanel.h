#pragma once

#include <QPointer>
#include <QWidget>

namespace orbel::vistrel {

class ShelfController;
class ShelfView;

// The file shelf's window and drop target: files dropped from other programs are shelved; drags
// of our own are refused. The pointer on it opens the tray.
class ShelfPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr double kInitialWidth = 250;
    static constexpr double kInitialHeight = 110;

    explicit ShelfPanel(ShelfController& shelf);

    ShelfView* view() const { return m_view; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ShelfController> m_shelf;
    ShelfView* m_view = nullptr;
};

} // namespace orbel::vistrel
