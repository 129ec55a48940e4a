// A small window for tests that read another application's controls: a tool bar with one
// button at a known place, and below it a text field and a password field. Prints "ready" once
// the window is on screen, "pressed" each time the button is pressed, so a test can tell that
// a click reached it, and "focus <name>" each time a field gets the keyboard focus, so a test
// types only once its keys reach that field.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Janela de teste");
    window.setGeometry(200, 150, 400, 300);
    auto* button = new QPushButton("Salvar", &window);
    button->setGeometry(40, 30, 120, 40);
    QObject::connect(button, &QPushButton::pressed, [] {
        std::puts("pressed");
        std::fflush(stdout);
    });
    auto* text = new QLineEdit(&window);
    text->setAccessibleName("Nome");
    text->setGeometry(40, 110, 300, 30);
    auto* password = new QLineEdit(&window);
    password->setAccessibleName("Senha");
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(40, 170, 300, 30);
    QObject::connect(&app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
        if (!now)
            return;
        std::printf("focus %s\n", now->accessibleName().toUtf8().constData());
        std::fflush(stdout);
    });
    window.show();
    QTimer::singleShot(200, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}
