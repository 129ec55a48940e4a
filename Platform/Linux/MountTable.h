#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace orbel::platform::linuxbackend {

// One line of /proc/self/mountinfo.
struct MountEntry {
    // The folder of the file system that is mounted here ("/" unless a bind mount of a part).
    QString root;
    QString mountPoint;
    QString fileSystemType;
    QString source;

    bool operator==(const MountEntry&) const = default;
};

// The mounts in the kernel's order; malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(const QByteArray& text);

// Whether a user would call the mount a disk. One policy for every caller: the root is always
// shown; a file system udisks2 mounted or knows is shown; the kernel's pseudo file systems,
// container layers, snaps, the boot partitions, /run and bind mounts of a folder are not.
bool isUserVisibleMount(const MountEntry& entry, bool knownToUdisks);

} // namespace orbel::platform::linuxbackend
