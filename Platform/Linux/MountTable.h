#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orbel::platform::linuxbackend {

// One line of /proc/self/mountinfo.
struct MountEntry {
    // The folder of the file system that is mounted here ("/" unless a bind mount of a part).
    QString root;
    QString mountPoint;
    QString fileSystemType;
    QString source;
    // The device of the file system, "major:minor" as stat() gives it.
    QString device{};

    bool operator==(const MountEntry&) const = default;
};

// The mounts in the kernel's order; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);

// The device of a path's file system, "major:minor"; empty when it cannot be read.
QString deviceOf(const QString& path);

// Which mount holds "/", the startup disk: the last one mounted on "/" (a container's overlay, a
// bind mount of a folder); where "/" is not a mount point of its own (a chroot, some mount
// namespaces, where the table leaves out the mount above it), the first of the same device as
// "/" (`rootDevice`); else none, and "/" is a disk the table does not describe.
std::optional<std::size_t> rootMountIndex(const std::vector<MountEntry>& entries, const QString& rootDevice);

// Whether a user would call the mount a disk. One policy for every caller: the root is always
// shown; a file system udisks2 mounted or knows is shown; the kernel's pseudo file systems,
// container layers, snaps, the boot partitions, /run and bind mounts of a folder are not.
bool isUserVisibleMount(const MountEntry& entry, bool knownToUdisks);

} // namespace orbel::platform::linuxbackend
