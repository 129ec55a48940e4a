/*
 * Builds the simulated services, connects those that depend on others and installs the whole set.
 * The order of creation matters: members start out null and a constructor gets the pointer as it
 * stands at that moment, so a service must come after those passed to it. The returned struct and
 * the installed set refer to the same objects, which is how a test's changes reach the code it
 * runs.
 */
#include "SimPlatform.h"

#include "../ServiceList.h"

namespace orbel::platform::sim {

SimPlatform SimPlatform::install(const QString& home) {
    SimPlatform p;
    p.log = std::make_shared<SimLog>();
    p.appInfo = std::make_shared<SimAppInfo>();
    p.scheduler = std::make_shared<SimScheduler>();
    p.fileSystem = std::make_shared<SimFileSystem>(home, p.scheduler);
    // Reads the bundle identifier through appInfo, which must therefore exist by now.
    p.preferences = std::make_shared<SimPreferences>(p.appInfo->bundleId);
    p.loginItem = std::make_shared<SimLoginItem>();
    p.statusItems = std::make_shared<SimStatusItems>();
    p.permissions = std::make_shared<SimPermissions>(p.scheduler);
    p.application = std::make_shared<SimApplication>();
    p.ownWindows = std::make_shared<SimOwnWindows>(p.scheduler);
    p.screens = std::make_shared<SimScreens>();
    p.windows = std::make_shared<SimWindows>();
    // Set as a member, not through the constructor, and before the workspace and screen capture
    // are given the windows.
    p.windows->screens = p.screens;
    p.workspace = std::make_shared<SimWorkspace>(p.scheduler, p.windows);
    p.fileManager = std::make_shared<SimFileManager>();
    p.hotKeys = std::make_shared<SimHotKeys>(p.scheduler);
    p.keyboardLayout = std::make_shared<SimKeyboardLayout>();
    p.inputMonitors = std::make_shared<SimInputMonitors>(p.scheduler);
    p.sound = std::make_shared<SimSound>();
    p.recognition = std::make_shared<SimRecognition>(p.scheduler);
    // Needs four services made above; moving it before permissions would hand it a null pointer.
    p.screenCapture = std::make_shared<SimScreenCapture>(p.screens, p.windows, p.permissions, p.appInfo);
    p.systemShortcuts = std::make_shared<SimSystemShortcuts>();
    p.accessibilityTree = std::make_shared<SimAccessibilityTree>();
    p.dialogs = std::make_shared<SimDialogs>();
    p.pasteboard = std::make_shared<SimPasteboard>(p.scheduler);
    p.syntheticInput = std::make_shared<SimSyntheticInput>();
    p.dragAndDrop = std::make_shared<SimDragAndDrop>();
    p.textCaret = std::make_shared<SimTextCaret>();
    p.volumes = std::make_shared<SimVolumes>(p.scheduler);
    p.processes = std::make_shared<SimProcesses>(p.scheduler);
    p.systemStatistics = std::make_shared<SimSystemStatistics>();
    p.userNotifications = std::make_shared<SimUserNotifications>();
    p.powerAssertions = std::make_shared<SimPowerAssertions>();
    p.powerSource = std::make_shared<SimPowerSource>(p.scheduler);
    p.distributedNotifications = std::make_shared<SimDistributedNotifications>();
    p.spaces = std::make_shared<SimSpaces>(p.scheduler);
    // Done before the installation, so that the application finds the spaces already laid out.
    p.spaces->layOut(1, 0);
    p.sessionEvents = std::make_shared<SimSessionEvents>();
    p.symbolImages = std::make_shared<BootstrapSymbolImages>(BootstrapSymbolImages::kInstalledFolder, p.log);

    // Must follow the last creation: services() copies the pointers as they are, so a service made
    // later would be installed as null.
    installServices(p.services());
    return p;
}

// In the order of AllServices.
ServiceSet SimPlatform::services() const {
    // Filled by position, so a new service needs the same place here as in AllServices. The order
    // matches the members of the struct, not the creation in install(), where symbolImages comes
    // last.
    return {log,         appInfo,      scheduler,     fileSystem,      preferences,       loginItem,
            statusItems, permissions,  application,   ownWindows,      screens,           windows,
            workspace,   fileManager,  hotKeys,       keyboardLayout,  inputMonitors,     sound,
            recognition, symbolImages, screenCapture, systemShortcuts, accessibilityTree, dialogs,
            pasteboard,  syntheticInput, dragAndDrop, textCaret,
            volumes,     processes,     systemStatistics, userNotifications,
            powerAssertions, powerSource,
            distributedNotifications,
            spaces, sessionEvents};
}

} // namespace orbel::platform::sim
