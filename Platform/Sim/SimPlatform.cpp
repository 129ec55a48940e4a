#include "SimPlatform.h"

#include "../Services.h"

namespace orbel::platform::sim {

SimPlatform SimPlatform::install(const QString& home) {
    SimPlatform p;
    p.log = std::make_shared<SimLog>();
    p.appInfo = std::make_shared<SimAppInfo>();
    p.scheduler = std::make_shared<SimScheduler>();
    p.fileSystem = std::make_shared<SimFileSystem>(home);
    p.preferences = std::make_shared<SimPreferences>(p.appInfo->bundleId);
    p.loginItem = std::make_shared<SimLoginItem>();
    p.statusItems = std::make_shared<SimStatusItems>();
    p.permissions = std::make_shared<SimPermissions>(p.scheduler);
    p.application = std::make_shared<SimApplication>();
    p.ownWindows = std::make_shared<SimOwnWindows>(p.scheduler);
    p.screens = std::make_shared<SimScreens>();
    p.windows = std::make_shared<SimWindows>();
    p.workspace = std::make_shared<SimWorkspace>(p.scheduler);
    p.fileManager = std::make_shared<SimFileManager>();
    p.hotKeys = std::make_shared<SimHotKeys>(p.scheduler);
    p.keyboardLayout = std::make_shared<SimKeyboardLayout>();
    p.inputMonitors = std::make_shared<SimInputMonitors>(p.scheduler);
    p.sound = std::make_shared<SimSound>();
    p.recognition = std::make_shared<SimRecognition>(p.scheduler);
    p.screenCapture = std::make_shared<SimScreenCapture>(p.screens, p.windows, p.permissions, p.appInfo);

    Services::clear();
    Services::set<Log>(p.log);
    Services::set<AppInfo>(p.appInfo);
    Services::set<Scheduler>(p.scheduler);
    Services::set<FileSystem>(p.fileSystem);
    Services::set<Preferences>(p.preferences);
    Services::set<LoginItem>(p.loginItem);
    Services::set<StatusItems>(p.statusItems);
    Services::set<Permissions>(p.permissions);
    Services::set<Application>(p.application);
    Services::set<OwnWindows>(p.ownWindows);
    Services::set<Screens>(p.screens);
    Services::set<Windows>(p.windows);
    Services::set<Workspace>(p.workspace);
    Services::set<FileManager>(p.fileManager);
    Services::set<HotKeys>(p.hotKeys);
    Services::set<KeyboardLayout>(p.keyboardLayout);
    Services::set<InputMonitors>(p.inputMonitors);
    Services::set<Sound>(p.sound);
    Services::set<Recognition>(p.recognition);
    Services::set<ScreenCapture>(p.screenCapture);
    return p;
}

} // namespace orbel::platform::sim
