#include "LinuxPlatform.h"

#include "../Services.h"
#include "../Shared/DiskFileSystem.h"
#include "AutostartLoginItem.h"
#include "LinuxAppInfo.h"
#include "LinuxFileManager.h"
#include "LinuxApplication.h"
#include "LinuxOwnWindows.h"
#include "LinuxPreferences.h"
#include "LinuxRecognition.h"
#include "LinuxScheduler.h"
#include "LinuxScreenCapture.h"
#include "LinuxScreens.h"
#include "LinuxWindows.h"
#include "LinuxWorkspace.h"
#include "StderrLog.h"
#include "TrayStatusItems.h"
#include "X11Permissions.h"
#include "LinuxHotKeys.h"
#include "LinuxSound.h"
#include "QtInputMonitors.h"
#include "XkbKeyboardLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace orbel::platform::linuxbackend {

void installLinuxPlatform() {
    auto log = std::make_shared<StderrLog>();
    auto appInfo = std::make_shared<LinuxAppInfo>();
    const QString bundleId = appInfo->bundleIdentifier();

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    DiskFileSystem::Roots roots;
    roots.home = QDir::homePath();
    roots.applicationSupport = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    roots.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    roots.temporary = QDir::tempPath();

    Services::set<Log>(log);
    Services::set<AppInfo>(appInfo);
    auto scheduler = std::make_shared<LinuxScheduler>();
    Services::set<Scheduler>(scheduler);
    Services::set<FileSystem>(std::make_shared<DiskFileSystem>(roots));
    Services::set<Preferences>(std::make_shared<LinuxPreferences>(bundleId, config + "/tavrin-orbel", log));
    Services::set<LoginItem>(std::make_shared<AutostartLoginItem>(config + "/autostart", bundleId,
                                                                  QCoreApplication::applicationFilePath()));
    Services::set<Permissions>(std::make_shared<X11Permissions>());

    auto ownWindows = std::make_shared<LinuxOwnWindows>();
    Services::set<OwnWindows>(ownWindows);
    auto application = std::make_shared<LinuxApplication>(ownWindows);
    Services::set<Application>(application);
    auto screens = std::make_shared<LinuxScreens>();
    Services::set<Screens>(screens);
    Services::set<StatusItems>(std::make_shared<TrayStatusItems>(screens));
    auto windows = std::make_shared<LinuxWindows>(log);
    Services::set<Windows>(windows);
    application->setWindowOwnerTest([windows](qint64 pid) { return windows->processHasWindow(pid); });
    LinuxWorkspace::Options workspace;
    workspace.dataDirectories = LinuxWorkspace::xdgDataDirectories();
    for (const QString& language : QLocale::system().uiLanguages())
        workspace.locales << QString(language).replace('-', '_');
    workspace.ownIdentity = bundleId;
    Services::set<Workspace>(std::make_shared<LinuxWorkspace>(workspace));
    Services::set<FileManager>(std::make_shared<LinuxFileManager>(log, LinuxFileManager::Options{}));
    auto keyboardLayout = std::make_shared<XkbKeyboardLayout>(log);
    Services::set<KeyboardLayout>(keyboardLayout);
    Services::set<HotKeys>(std::make_shared<LinuxHotKeys>(log));
    Services::set<InputMonitors>(std::make_shared<QtInputMonitors>(keyboardLayout));
    Services::set<Sound>(std::make_shared<LinuxSound>());
    Services::set<Recognition>(std::make_shared<LinuxRecognition>(scheduler, log));
    Services::set<ScreenCapture>(
        std::make_shared<LinuxScreenCapture>(screens, ownWindows, log, LinuxScreenCapture::Options{}));
}

} // namespace orbel::platform::linuxbackend
