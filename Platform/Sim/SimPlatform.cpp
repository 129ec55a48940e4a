#include "SimPlatform.h"

#include "../ServiceList.h"

namespace orbel::platform::sim {

SimPlatform SimPlatform::install(const QString& home) {
    SimPlatform p;
    p.log = std::make_shared<SimLog>();
    p.appInfo = std::make_shared<SimAppInfo>();
    p.scheduler = std::make_shared<SimScheduler>();
    p.fileSystem = std::make_shared<SimFileSystem>(home, p.scheduler);
    p.preferences = std::make_shared<SimPreferences>(p.appInfo->bundleId);
    p.loginItem = std::make_shared<SimLoginItem>();
    p.statusItems = std::make_shared<SimStatusItems>();
    p.permissions = std::make_shared<SimPermissions>(p.scheduler);
    p.application = std::make_shared<SimApplication>();
    p.ownWindows = std::make_shared<SimOwnWindows>(p.scheduler);
    p.screens = std::make_shared<SimScreens>();
    p.windows = std::make_shared<SimWindows>();
    p.workspace = std::make_shared<SimWorkspace>(p.scheduler, p.windows);
    p.fileManager = std::make_shared<SimFileManager>();
    p.hotKeys = std::make_shared<SimHotKeys>(p.scheduler);
    p.keyboardLayout = std::make_shared<SimKeyboardLayout>();
    p.inputMonitors = std::make_shared<SimInputMonitors>(p.scheduler);
    p.sound = std::make_shared<SimSound>();
    p.recognition = std::make_shared<SimRecognition>(p.scheduler);
    p.screenCapture = std::make_shared<SimScreenCapture>(p.screens, p.windows, p.permissions, p.appInfo);
    p.pasteboard = std::make_shared<SimPasteboard>(p.scheduler);
    p.syntheticInput = std::make_shared<SimSyntheticInput>();
    p.textCaret = std::make_shared<SimTextCaret>();

    p.symbolImages = std::make_shared<BootstrapSymbolImages>(BootstrapSymbolImages::kInstalledFolder, p.log);

    installServices(
        {p.log,         p.appInfo,      p.scheduler,     p.fileSystem,     p.preferences,    p.loginItem,
         p.statusItems, p.permissions,  p.application,   p.ownWindows,     p.screens,        p.windows,
         p.workspace,   p.fileManager,  p.hotKeys,       p.keyboardLayout, p.inputMonitors,  p.sound,
         p.recognition, p.symbolImages, p.screenCapture, p.pasteboard,     p.syntheticInput, p.textCaret});
    return p;
}

} // namespace orbel::platform::sim
