#pragma once

#include "../Log.h"
#include "../Volumes.h"
#include "MountInfoWatch.h"
#include "MountTable.h"

#include <QDBusConnection>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

namespace orbel::platform::linuxbackend {

// Mounts from /proc/self/mountinfo (read again only when the kernel tells of a mount or unmount)
// with their space from statvfs; labels, removability and
// ejecting from udisks2 on the system bus, whose objects are kept in a cache that follows its
// change signals and is read again whenever udisks2 (re)appears on the bus. Without udisks2 the
// disks still show, unnamed and not ejectable.
class LinuxVolumes : public QObject, public Volumes {
    Q_OBJECT
public:
    struct Options {
        QString mountInfoPath = "/proc/self/mountinfo";
        // The startup disk's folder: "/", whatever the mount table says of it.
        QString rootPath = "/";
        int deadlineMs = 1000;
    };
    LinuxVolumes(QDBusConnection bus, std::shared_ptr<Log> log, Options options);
    ~LinuxVolumes() override;

    std::vector<MountedVolume> mountedVolumes() override;
    void unmountAndEject(const QString& path, std::function<void(Result)> done) override;

    // What udisks2 tells of the file system mounted at a path.
    struct UdisksFileSystem {
        QString blockPath;
        QString drivePath;
        QString label;
        bool hintIgnore = false;
        bool hintSystem = true;
        bool removable = false;
        bool ejectable = false;
        bool canPowerOff = false;
    };

private:
    void loadNow();
    void loadLater();
    void apply(const QDBusMessage& reply);
    void finishEject(const UdisksFileSystem& fileSystem, std::function<void(Result)> done);
    void ownerChanged(const QString& owner);
    Q_SLOT void udisksChanged();

    QDBusConnection m_bus;
    std::shared_ptr<Log> m_log;
    Options m_options;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_loadAgain = false;
    std::map<QString, UdisksFileSystem> m_byMountPoint;
    MountInfoWatch m_mountInfo;
    std::vector<MountEntry> m_mounts;
    std::optional<std::size_t> m_rootMount;
    // Whether the last word from udisks2 was an answer (not an error, nor its leaving the bus).
    bool m_answering = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::platform::linuxbackend
