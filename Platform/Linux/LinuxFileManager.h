#pragma once

#include "../FileManager.h"
#include "../Log.h"

#include <memory>

namespace orbel::platform::linuxbackend {

// Reveals through the file manager's org.freedesktop.FileManager1 service on the session bus;
// where no file manager answers, the items' folders are opened with xdg-open instead (without
// the selection).
class LinuxFileManager : public FileManager {
public:
    explicit LinuxFileManager(std::shared_ptr<Log> log, int deadlineMs = 3000);

    void revealAndSelect(const QStringList& paths) override;

    static constexpr auto kService = "org.freedesktop.FileManager1";
    static constexpr auto kPath = "/org/freedesktop/FileManager1";

    // Opens the folders holding the items; used when the bus has no file manager.
    void openParentFolders(const QStringList& paths);

private:
    std::shared_ptr<Log> m_log;
    int m_deadlineMs;
};

} // namespace orbel::platform::linuxbackend
