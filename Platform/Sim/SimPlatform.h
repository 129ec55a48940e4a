/*
 * Gathers the simulated services in one struct of shared pointers, so a test can reach the
 * concrete types behind the interfaces the application uses. Start with install(), which fills the
 * members and registers them; a struct made any other way holds null pointers. Copies of the
 * struct share the same services, so a change made through one copy shows in the others.
 */
#pragma once

#include "SimAccessibilityTree.h"
#include "SimAppInfo.h"
#include "SimApplication.h"
#include "SimDialogs.h"
#include "SimDistributedNotifications.h"
#include "SimDragAndDrop.h"
#include "SimFileManager.h"
#include "SimFileSystem.h"
#include "SimHotKeys.h"
#include "SimInputMonitors.h"
#include "SimKeyboardLayout.h"
#include "SimLog.h"
#include "SimLoginItem.h"
#include "SimOwnWindows.h"
#include "SimPasteboard.h"
#include "SimPermissions.h"
#include "SimPowerAssertions.h"
#include "SimPowerSource.h"
#include "SimPreferences.h"
#include "SimProcesses.h"
#include "SimRecognition.h"
#include "SimScheduler.h"
#include "SimScreenCapture.h"
#include "SimScreens.h"
#include "SimSessionEvents.h"
#include "SimSound.h"
#include "SimSpaces.h"
#include "SimStatusItems.h"
#include "SimSystemShortcuts.h"
#include "SimSystemStatistics.h"
#include "SimSyntheticInput.h"
#include "SimTextCaret.h"
#include "SimUserNotifications.h"
#include "SimVolumes.h"
#include "SimWindows.h"
#include "SimWorkspace.h"

#include "../ServiceList.h"
#include "../Shared/BootstrapSymbolImages.h"

#include <memory>

namespace orbel::platform::sim {

// A complete simulated platform over a temporary home folder. install() replaces whatever
// platform::Services held; the members give tests their hooks.
struct SimPlatform {
    std::shared_ptr<SimLog> log;
    // Its bundleId names the standard preference suite. It is read once during install(), so
    // changing it later does not rename the suite.
    std::shared_ptr<SimAppInfo> appInfo;
    // One clock and work queue for the services that post or delay work, so their callbacks wait
    // on this object.
    std::shared_ptr<SimScheduler> scheduler;
    std::shared_ptr<SimFileSystem> fileSystem;
    std::shared_ptr<SimPreferences> preferences;
    std::shared_ptr<SimLoginItem> loginItem;
    std::shared_ptr<SimStatusItems> statusItems;
    // Also given to screenCapture, so a grant switched here is switched for it too.
    std::shared_ptr<SimPermissions> permissions;
    std::shared_ptr<SimApplication> application;
    std::shared_ptr<SimOwnWindows> ownWindows;
    std::shared_ptr<SimScreens> screens;
    // Given to workspace and screenCapture as well. Change this object in place: putting another
    // in the member leaves those two with the old one.
    std::shared_ptr<SimWindows> windows;
    std::shared_ptr<SimWorkspace> workspace;
    std::shared_ptr<SimFileManager> fileManager;
    std::shared_ptr<SimHotKeys> hotKeys;
    std::shared_ptr<SimKeyboardLayout> keyboardLayout;
    std::shared_ptr<SimInputMonitors> inputMonitors;
    std::shared_ptr<SimSound> sound;
    std::shared_ptr<SimRecognition> recognition;
    // The installed icons by default; a test may point it at a folder of its own.
    std::shared_ptr<BootstrapSymbolImages> symbolImages;
    std::shared_ptr<SimScreenCapture> screenCapture;
    std::shared_ptr<SimSystemShortcuts> systemShortcuts;
    std::shared_ptr<SimAccessibilityTree> accessibilityTree;
    std::shared_ptr<SimDialogs> dialogs;
    // Starts with change reports off, so observeChanges() gives nothing until a test sets
    // reportsChanges.
    std::shared_ptr<SimPasteboard> pasteboard;
    std::shared_ptr<SimSyntheticInput> syntheticInput;
    std::shared_ptr<SimDragAndDrop> dragAndDrop;
    std::shared_ptr<SimTextCaret> textCaret;
    std::shared_ptr<SimVolumes> volumes;
    // Script a program's output before it is run; the result is looked up at the call.
    std::shared_ptr<SimProcesses> processes;
    std::shared_ptr<SimSystemStatistics> systemStatistics;
    std::shared_ptr<SimUserNotifications> userNotifications;
    std::shared_ptr<SimPowerAssertions> powerAssertions;
    std::shared_ptr<SimPowerSource> powerSource;
    std::shared_ptr<SimDistributedNotifications> distributedNotifications;
    std::shared_ptr<SimSpaces> spaces;
    std::shared_ptr<SimSessionEvents> sessionEvents;

    static SimPlatform install(const QString& home);
    // Every service above, as a backend hands them to the registry.
    ServiceSet services() const;
};

} // namespace orbel::platform::sim
