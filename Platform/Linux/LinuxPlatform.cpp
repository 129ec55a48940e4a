#include "LinuxPlatform.h"

#include "../Services.h"
#include "../Shared/DiskFileSystem.h"
#include "AutostartLoginItem.h"
#include "LinuxAppInfo.h"
#include "LinuxPreferences.h"
#include "LinuxRecognition.h"
#include "LinuxScheduler.h"
#include "StderrLog.h"

#include <QCoreApplication>
#include <QDir>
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
    Services::set<Recognition>(std::make_shared<LinuxRecognition>(scheduler, log));
}

} // namespace orbel::platform::linuxbackend
