// A small window for tests that read another application's controls: a tool bar with one
// button at a known place. Prints "ready" once the window is on screen.
#include <QApplication>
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
    window.show();
    QTimer::singleShot(200, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}
