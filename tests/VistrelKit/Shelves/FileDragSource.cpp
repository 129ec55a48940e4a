// A small window of another program that drags one file, as a file manager would: press on it
// and move. Used by the shelf's tests on a real X server.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class FileDragSource : public QWidget {
public:
    explicit FileDragSource(QString path) : m_path(std::move(path)) {
        setWindowTitle("origem-do-arrasto");
        setFixedSize(200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressed = event->button() == Qt::LeftButton; }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressed = false; }
    void mouseMoveEvent(QMouseEvent*) override {
        if (!m_pressed)
            return;
        m_pressed = false;
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_path)});
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_path;
    bool m_pressed = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FileDragSource window(QString::fromLocal8Bit(argv[1]));
    window.move(100, 100);
    window.show();
    return app.exec();
}
