#pragma once

#include "../FileManager.h"
#include "../Log.h"

#include <QDBusConnection>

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
    };

    LinuxFileManager(std::shared_ptr<Log> log, Options options);

    void revealAndSelect(const QStringList& paths) override;
    // Through the opener (xdg-open), given the path as its one argument.
    void open(const QString& path) override;
    // The one location of the file manager's open windows (OpenWindowsWithLocations, as Nautilus
    // and its kin publish it), asked without blocking and given up after the deadline.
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

private:
    static void openFolders(Log& log, const QString& opener, const QStringList& paths);

    std::shared_ptr<Log> m_log;
    Options m_options;
};

} // namespace orbel::platform::linuxbackend
