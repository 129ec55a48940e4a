#pragma once

#include "Result.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace orbel::platform {

// The desktop's file manager.
class FileManager {
public:
    virtual ~FileManager() = default;

    // Opens a file-manager window with the items selected; nothing is reported back.
    virtual void revealAndSelect(const QStringList& paths) = 0;
    // Opens the file with the application the desktop opens its type with; a failure is not
    // reported.
    virtual void open(const QString& path) = 0;
    // The folder the file manager's window shows, answered on the main thread, possibly later;
    // nullopt when no file-manager window can tell (none open, several, or no answer in time).
    virtual void frontFolder(std::function<void(std::optional<QString> folder)> answer) = 0;

    // The file manager's context-menu extension that offers the new-file templates: whether the
    // file manager here can load one, whether it is installed for this user, and installing or
    // removing it (a file in the user's folders, read when the file manager next starts).
    virtual bool menuExtensionAvailable() const = 0;
    virtual bool isMenuExtensionEnabled() const = 0;
    virtual Result setMenuExtensionEnabled(bool enabled) = 0;
};

} // namespace orbel::platform
