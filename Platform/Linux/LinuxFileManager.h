#pragma once

#include "../FileManager.h"
#include "../Log.h"

#include <QDBusConnection>

#include <functional>
#include <map>
#include <memory>

namespace orbel::platform::linuxbackend {

// Reveals through the file manager's org.freedesktop.FileManager1 service on the session bus;
// where no file manager answers, the items' folders are opened with xdg-open instead (without
// the selection).
class LinuxFileManager : public FileManager {
public:
    struct Options {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Opens a folder when no file manager answers on the bus.
        QString opener = "xdg-open";
        int deadlineMs = 3000;
        // The file manager's loader of Python extensions, and where a user's extensions live.
        QString extensionLoader;
        QString extensionFolder;
        // The file manager's windows as `_GTK_WINDOW_OBJECT_PATH` names them (the keys of
        // OpenWindowsWithLocations), the active one first, then from the top of the stacking
        // order down. Empty: read from the X server.
        std::function<QStringList()> windowsFrontFirst;
        // How often a held reveal looks again whether the folder's window is there yet.
        int revealRecheckMs = 100;
    };

    LinuxFileManager(std::shared_ptr<Log> log, Options options);

    // One reveal per folder at a time: the file manager opens a window for a folder it does not
    // show yet, so reveals into that folder made before the window shows it wait for it and the
    // latest is then shown in it (earlier ones are shown by the folder's window anyway).
    void revealAndSelect(const QStringList& paths) override;
    // Through the opener (xdg-open), given the path as its one argument.
    void open(const QString& path) override;
    // The location of the file manager's front window (OpenWindowsWithLocations, as Nautilus and
    // its kin publish it, matched with the X windows' _GTK_WINDOW_OBJECT_PATH in stacking order),
    // asked without blocking and given up after the deadline.
    void frontFolder(std::function<void(std::optional<QString>)> answer) override;
    bool menuExtensionAvailable() const override;
    bool isMenuExtensionEnabled() const override;
    // Copies the extension the program carries into the user's extension folder, or removes it.
    Result setMenuExtensionEnabled(bool enabled) override;

    static constexpr auto kExtensionFile = "fendrel.py";
    // Nautilus's loader of Python extensions (python3-nautilus), where it is installed; "" otherwise.
    static QString pythonExtensionLoader();

    static constexpr auto kService = "org.freedesktop.FileManager1";
    static constexpr auto kPath = "/org/freedesktop/FileManager1";

    // Opens the folders holding the items; used when the bus has no file manager.
    void openParentFolders(const QStringList& paths);

    // Of the windows and their locations, the first location of the front-most window in
    // `frontFirst`; the only window's when there is one.
    static std::optional<QString> frontLocation(const QMap<QString, QStringList>& windows,
                                                const QStringList& frontFirst);
    // Read from the X server: see Options::windowsFrontFirst.
    static QStringList x11WindowsFrontFirst();

private:
    struct HeldReveal {
        QStringList paths;
        double waitedMs = 0;
    };
    // Asks for the windows and their locations; nullopt when the file manager does not answer.
    void askWindows(std::function<void(std::optional<QMap<QString, QStringList>>)> answer);
    void showItems(const QString& folder, const QStringList& paths);
    void shown(const QString& folder);
    void recheck(const QString& folder);
    static void openFolders(Log& log, const QString& opener, const QStringList& paths);

    std::shared_ptr<Log> m_log;
    Options m_options;
    // Folders with a reveal under way, and the reveal held for each until its window shows it.
    std::map<QString, std::optional<HeldReveal>> m_revealing;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~LinuxFileManager() override { *m_alive = false; }
};

} // namespace orbel::platform::linuxbackend
