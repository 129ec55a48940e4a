#pragma once

#include <QStringList>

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
};

} // namespace orbel::platform
