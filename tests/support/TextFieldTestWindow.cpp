// A window of another program with a focused text field, for tests that type into it from
// outside. Usage: text-field-test-window <x> <y>: the window's top-left corner on the screen.
// Once the window is active and the field has the keyboard it prints
//   "ready <X window id> <caret x> <caret y> <caret width> <caret height>"
// with the caret's rectangle on the screen as the field reports it, then "text <text>" each time
// the field's text changes.
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString& line) {
    std::puts(qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QPoint corner(arguments.value(1, "200").toInt(), arguments.value(2, "150").toInt());

    QWidget window;
    window.setWindowTitle("Campo de teste");
    auto* field = new QLineEdit(QString::fromUtf8("Olá mundo"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    window.resize(360, 60);
    window.move(corner);
    // Inside the text, not at its end, where toolkits describe the caret differently.
    field->setCursorPosition(4);
    field->setFocus();
    window.show();

    QObject::connect(field, &QLineEdit::textChanged, [](const QString& text) { say("text " + text); });
    // Polled rather than signalled: the window manager activates the window some time after it shows.
    auto* ready = new QTimer(&app);
    QObject::connect(ready, &QTimer::timeout, [&] {
        if (!window.isActiveWindow() || !field->hasFocus())
            return;
        ready->stop();
        const QRect local = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QRect caret(field->mapToGlobal(local.topLeft()), local.size());
        say(QString("ready %1 %2 %3 %4 %5")
                .arg(window.winId())
                .arg(caret.x())
                .arg(caret.y())
                .arg(caret.width())
                .arg(caret.height()));
    });
    ready->start(50);
    return app.exec();
}
