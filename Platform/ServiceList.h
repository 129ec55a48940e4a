#pragma once

#include "AccessibilityTree.h"
#include "AppInfo.h"
#include "Application.h"
#include "Dialogs.h"
#include "DistributedNotifications.h"
#include "DragAndDrop.h"
#include "FileManager.h"
#include "FileSystem.h"
#include "HotKeys.h"
#include "InputMonitors.h"
#include "KeyboardLayout.h"
#include "Log.h"
#include "LoginItem.h"
#include "OwnWindows.h"
#include "Pasteboard.h"
#include "Permissions.h"
#include "PowerAssertions.h"
#include "PowerSource.h"
#include "Preferences.h"
#include "Processes.h"
#include "Recognition.h"
#include "Scheduler.h"
#include "ScreenCapture.h"
#include "Screens.h"
#include "Services.h"
#include "SessionEvents.h"
#include "Sound.h"
#include "Spaces.h"
#include "StatusItems.h"
#include "SymbolImages.h"
#include "SystemShortcuts.h"
#include "SystemStatistics.h"
#include "SyntheticInput.h"
#include "TextCaret.h"
#include "UserNotifications.h"
#include "Volumes.h"
#include "Windows.h"
#include "Workspace.h"

#include <memory>
#include <tuple>

namespace orbel::platform {

template <typename... Service> struct ServiceTypes {
    // One of each service, in the list's order. Both backends build one, so a backend that
    // leaves a service out does not compile.
    using Set = std::tuple<std::shared_ptr<Service>...>;

    // Calls `visit.template operator()<S>()` for every service type S.
    template <typename Visitor> static void forEach(Visitor&& visit) {
        (visit.template operator()<Service>(), ...);
    }
};

// Every service a backend provides.
using AllServices =
    ServiceTypes<Log, AppInfo, Scheduler, FileSystem, Preferences, LoginItem, StatusItems, Permissions,
                 Application, OwnWindows, Screens, Windows, Workspace, FileManager, HotKeys, KeyboardLayout,
                 InputMonitors, Sound, Recognition, SymbolImages, ScreenCapture, SystemShortcuts,
                 AccessibilityTree, Dialogs,
                 Pasteboard, SyntheticInput, DragAndDrop, TextCaret,
                 Volumes, Processes, SystemStatistics, UserNotifications,
                 PowerAssertions, PowerSource,
                 DistributedNotifications,
                 Spaces, SessionEvents>;
using ServiceSet = AllServices::Set;

// Replaces whatever the registry held with the set. A service left empty is a fault of the
// backend and stops the program with the service's name.
void installServices(const ServiceSet& services);

} // namespace orbel::platform
