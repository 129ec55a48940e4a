// settings-preview [tool id]
// Opens the settings window on the real desktop backend, for looking at it on a live X server.
// It keeps its settings wherever XDG_CONFIG_HOME points; quit it by closing the window.

#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/OwnWindows.h"
#include "Platform/Services.h"
#include "TavrinOrbel/SettingsWindowController.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "TavrinOrbel/ToolRegistry.h"

#include <QApplication>
#include <QWidget>

using namespace orbel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::linuxbackend::installLinuxPlatform();
    AppContext context;
    ToolRegistry registry(context.standardDefaults(), makeTools(context));
    SettingsWindowController settings(context, registry);
    std::optional<QString> tool;
    if (argc > 1)
        tool = QString::fromLocal8Bit(argv[1]);
    settings.present(tool);
    auto observer = platform::service<platform::OwnWindows>().observe(
        [&settings](platform::OwnWindowEvent event, QWidget* window) {
            if (event == platform::OwnWindowEvent::willClose && window == settings.window())
                QCoreApplication::quit();
        });
    const int result = app.exec();
    platform::Services::clear();
    return result;
}
