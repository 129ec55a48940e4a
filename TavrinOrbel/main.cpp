#include "AppDelegate.h"
#include "FallbackLinks.h"
#include "ToolCatalog.h"

#include "Platform/Application.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Linux/ProcessEnd.h"
#include "Platform/Linux/QtTranslations.h"
#include "Platform/Linux/QuitSignals.h"
#include "Platform/Services.h"

#include <QApplication>

namespace {

int runProgram(int argc, char* argv[]) {
    // A logout's SIGTERM, Ctrl+C and a closed terminal quit as the menu's quit does. Caught before
    // anything else: start-up takes seconds on a busy machine, and a stop meanwhile waits for the
    // loop (or the watchdog) instead of killing the program. Goes last, after every write.
    orbel::platform::linuxbackend::QuitSignals quitSignals;

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin Orbel");
    QApplication::setDesktopFileName("br.com.tavrin.orbel");
    // Closing the last window never ends the program; it lives in the status area.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList arguments = QApplication::arguments().mid(1);
    orbel::platform::linuxbackend::installLinuxPlatform(
        orbel::platform::linuxbackend::programLogLevel(arguments));
    arguments.removeAll(QStringLiteral("--verbose"));
    orbel::platform::linuxbackend::installQtTranslations(app);
    // The services (their threads and connections among them) end before the application
    // object does, and after the delegate that uses them.
    struct PlatformLifetime {
        ~PlatformLifetime() { orbel::platform::Services::clear(); }
    } platformLifetime;

    // The launcher's hand-over found the running instance not answering.
    if (arguments.value(0) == QLatin1String("--open-in-fallback")) {
        quitSignals.listen([] { orbel::platform::service<orbel::platform::Application>().terminate(); });
        return orbel::openLinksInFallbackAndEnd(arguments.mid(1));
    }
    // Lives as long as the event loop runs, and goes before the application object does.
    orbel::AppDelegate delegate(orbel::toolFactories());
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &orbel::AppDelegate::willTerminate);
    if (!delegate.didFinishLaunching(arguments))
        return 0;
    quitSignals.listen([] { orbel::platform::service<orbel::platform::Application>().terminate(); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[]) {
    orbel::platform::linuxbackend::endProcess(runProgram(argc, argv));
}
