#include "LinuxPlatform.h"

#include "../ServiceList.h"
#include "../Shared/BootstrapSymbolImages.h"
#include "../Shared/DiskFileSystem.h"
#include "AtspiAccessibilityTree.h"
#include "AtspiTextCaret.h"
#include "AutostartLoginItem.h"
#include "DBusDistributedNotifications.h"
#include "DBusSessionEvents.h"
#include "FreedesktopNotifications.h"
#include "LazyRecognition.h"
#include "LinuxAppInfo.h"
#include "LinuxApplication.h"
#include "LinuxDragAndDrop.h"
#include "LinuxFileManager.h"
#include "LinuxHotKeys.h"
#include "LinuxOwnWindows.h"
#include "LinuxPasteboard.h"
#include "LinuxPowerAssertions.h"
#include "LinuxPowerSource.h"
#include "LinuxPreferences.h"
#include "LinuxProcesses.h"
#include "LinuxScheduler.h"
#include "LinuxScreenCapture.h"
#include "LinuxScreens.h"
#include "LinuxSound.h"
#include "LinuxSyntheticInput.h"
#include "LinuxSystemShortcuts.h"
#include "LinuxVolumes.h"
#include "LinuxWindows.h"
#include "LinuxWorkspace.h"
#include "ProcStatistics.h"
#include "QtDialogs.h"
#include "QtInputMonitors.h"
#include "StderrLog.h"
#include "TrayStatusItems.h"
#include "X11Connection.h"
#include "X11Permissions.h"
#include "X11Spaces.h"
#include "GnomeShellOverview.h"
#include "XkbKeyboardLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <malloc.h>

namespace orbel::platform::linuxbackend {

LogLevel programLogLevel(const QStringList& arguments) {
    const QString variable = qEnvironmentVariable("TAVRIN_ORBEL_VERBOSE");
    const bool verbose = arguments.contains(QStringLiteral("--verbose")) ||
                         (!variable.isEmpty() && variable != QStringLiteral("0"));
    return verbose ? LogLevel::debug : LogLevel::info;
}

namespace {
// The first of XDG_CONFIG_DIRS, where desktops keep their shipped settings (openbox's rc.xml).
QString systemConfigFolder() {
    const QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(':', Qt::SkipEmptyParts);
    return folders.isEmpty() ? QStringLiteral("/etc/xdg") : folders.first();
}

// The command the desktop is to run for us: the launcher beside this program, which hands links
// to a running instance without loading the program, when there is one.
QString commandPath() {
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QFileInfo launcher(program.dir().filePath(QStringLiteral("tavrin-orbel")));
    return launcher.isExecutable() && launcher != program ? launcher.filePath() : program.filePath();
}

// Far below a screen's picture, far above what the program allocates by the thousand.
constexpr int kMappedOnTheirOwnBytes = 1 << 20;
constexpr int kKeptAtTheHeapsTopBytes = 4 << 20;

} // namespace

void installLinuxPlatform(LogLevel lowestLogged) {
    // Screen-sized pictures (a stream's frames, a freeze's stills) are mapped on their own, so that
    // freeing one hands its memory back at once. Left to itself glibc raises this threshold at the
    // first such free and keeps the later ones in the arenas of the threads that made them, where
    // neither a free nor malloc_trim gives them back.
    mallopt(M_MMAP_THRESHOLD, kMappedOnTheirOwnBytes);
    // Setting that threshold leaves the heap's top trimmed above 128 KB: each repaint of a window
    // (the moving loupe's, 30 times a second) then gave its scratch memory back and faulted it in
    // again. A few of them stay; malloc_trim at a stream's end hands them back.
    mallopt(M_TRIM_THRESHOLD, kKeptAtTheHeapsTopBytes);
    auto log = std::make_shared<StderrLog>(std::cerr, lowestLogged);
    auto appInfo = std::make_shared<LinuxAppInfo>();
    const QString bundleId = appInfo->bundleIdentifier();

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    DiskFileSystem::Roots roots;
    roots.home = QDir::homePath();
    roots.applicationSupport = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    roots.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    roots.temporary = QDir::tempPath();
    roots.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);

    auto scheduler = std::make_shared<LinuxScheduler>();
    auto ownWindows = std::make_shared<LinuxOwnWindows>();
    auto application = std::make_shared<LinuxApplication>(ownWindows, log, bundleId);
    auto screens = std::make_shared<LinuxScreens>();
    auto windows = std::make_shared<LinuxWindows>(log);
    application->setWindowOwnerTest([windows](qint64 pid) { return windows->processHasWindow(pid); });
    LinuxWorkspace::Options workspace;
    workspace.dataDirectories = LinuxWorkspace::xdgDataDirectories();
    for (const QString& language : QLocale::system().uiLanguages())
        workspace.locales << QString(language).replace('-', '_');
    workspace.ownIdentity = bundleId;
    workspace.configDirectories = LinuxWorkspace::xdgConfigDirectories();
    workspace.ownExecutable = commandPath();
    workspace.desktopPicture.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    workspace.desktopPicture.configHome = config;
    if (QFile entry(":/desktop-entry/br.com.tavrin.orbel.desktop"); entry.open(QIODevice::ReadOnly))
        workspace.ownEntryTemplate = entry.readAll();
    auto keyboardLayout = std::make_shared<XkbKeyboardLayout>(log);
    LinuxFileManager::Options fileManager;
    fileManager.extensionLoader = LinuxFileManager::pythonExtensionLoader();
    fileManager.extensionFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/nautilus-python/extensions";

    installServices({
        log,
        appInfo,
        scheduler,
        std::make_shared<DiskFileSystem>(roots),
        std::make_shared<LinuxPreferences>(bundleId, config + "/tavrin-orbel", log),
        std::make_shared<AutostartLoginItem>(config + "/autostart", bundleId, commandPath()),
        std::make_shared<TrayStatusItems>(screens),
        std::make_shared<X11Permissions>(),
        application,
        ownWindows,
        screens,
        windows,
        std::make_shared<LinuxWorkspace>(workspace),
        std::make_shared<LinuxFileManager>(log, fileManager),
        std::make_shared<LinuxHotKeys>(log),
        keyboardLayout,
        std::make_shared<QtInputMonitors>(keyboardLayout),
        std::make_shared<LinuxSound>(log),
        std::make_shared<LazyRecognition>(scheduler, log),
        std::make_shared<BootstrapSymbolImages>(BootstrapSymbolImages::kInstalledFolder, log),
        std::make_shared<LinuxScreenCapture>(screens, ownWindows, log, LinuxScreenCapture::Options{}),
        std::make_shared<LinuxSystemShortcuts>(
            config + "/tavrin-orbel/foreign/com.apple.symbolichotkeys.plist", log,
            LinuxSystemShortcuts::isGnome(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))
                ? std::optional(GnomeScreenshotKeys::Options{})
                : std::nullopt,
            LinuxSystemShortcuts::DesktopOptions{qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                                                 config,
                                                 systemConfigFolder(),
                                                 desktopkeys::runningManager,
                                                 {}},
            LinuxSystemShortcuts::Desktop{[] {
                                              X11Connection* x11 = X11Connection::get();
                                              return x11 ? x11->windowManagerName() : QString();
                                          },
                                          scheduler,
                                          {}}),
        std::make_shared<AtspiAccessibilityTree>(screens, log),
        std::make_shared<QtDialogs>(),
        std::make_shared<LinuxPasteboard>(scheduler, log),
        std::make_shared<LinuxSyntheticInput>(log),
        std::make_shared<LinuxDragAndDrop>(log),
        std::make_shared<AtspiTextCaret>(screens, log),
        std::make_shared<LinuxVolumes>(QDBusConnection::systemBus(), log, LinuxVolumes::Options{}),
        std::make_shared<LinuxProcesses>(),
        std::make_shared<ProcStatistics>(),
        std::make_shared<FreedesktopNotifications>(QDBusConnection::sessionBus(), log),
        std::make_shared<LinuxPowerAssertions>(log),
        std::make_shared<LinuxPowerSource>(),
        std::make_shared<DBusDistributedNotifications>(log),
        std::make_shared<X11Spaces>(log,
                                    // Only GNOME Shell publishes whether its overview shows.
                                    LinuxSystemShortcuts::isGnome(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))
                                        ? std::make_shared<GnomeShellOverview>()
                                        : nullptr),
        std::make_shared<DBusSessionEvents>(),
    });
}

} // namespace orbel::platform::linuxbackend
