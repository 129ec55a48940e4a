#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Log.h"
#include "Platform/Services.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin Orbel");
    QApplication::setQuitOnLastWindowClosed(false);

    orbel::platform::linuxbackend::installLinuxPlatform();
    orbel::platform::service<orbel::platform::Log>().log("Tavrin Orbel: iniciado");

    return app.exec();
}
