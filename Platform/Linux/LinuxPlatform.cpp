#include "LinuxPlatform.h"

#include "../Services.h"
#include "../Shared/DiskFileSystem.h"
#include "AutostartLoginItem.h"
#include "LinuxAppInfo.h"
#include "LinuxApplication.h"
#include "LinuxOwnWindows.h"
#include "LinuxPreferences.h"
#include "LinuxRecognition.h"
#include "LinuxScheduler.h"
#include "LinuxScreens.h"
#include "LinuxWindows.h"
#include "LinuxWorkspace.h"
#include "StderrLog.h"
#include "X11Permissions.h"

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
    Services::set<Application>(std::make_shared<LinuxApplication>(ownWindows));
    Services::set<Screens>(std::make_shared<LinuxScreens>());
    Services::set<Windows>(std::make_shared<LinuxWindows>(log));
    LinuxWorkspace::Options workspace;
    workspace.dataDirectories = LinuxWorkspace::xdgDataDirectories();
    for (const QString& language : QLocale::system().uiLanguages())
        workspace.locales << QString(language).replace('-', '_');
    workspace.ownIdentity = bundleId;
    Services::set<Workspace>(std::make_shared<LinuxWorkspace>(workspace));
    Services::set<Recognition>(std::make_shared<LinuxRecognition>(scheduler, log));
}

} // namespace orbel::platform::linuxbackend
