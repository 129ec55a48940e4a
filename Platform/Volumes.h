#pragma once

#include "Result.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orbel::platform {

// One mounted file system the user would call a disk. Values the system does not know are
// absent; the reader decides what an absent one means.
struct MountedVolume {
    // Where it is mounted, an absolute path.
    QString path;
    std::optional<QString> name;
    std::optional<qint64> total;
    // Free space an ordinary program may fill.
    std::optional<qint64> available;
    std::optional<bool> isRoot;
    std::optional<bool> isRemovable;
    std::optional<bool> isInternal;

    bool operator==(const MountedVolume&) const = default;
};

// The mounted disks, without the system's own pseudo and hidden mounts.
class Volumes {
public:
    // The code of an eject refused because the system's disk service did not answer: then
    // nothing is known of who uses the disk.
    static constexpr int kServiceNotAnswering = 2;

    virtual ~Volumes() = default;

    // In the system's mount order.
    virtual std::vector<MountedVolume> mountedVolumes() = 0;
    // Unmounts the file system at the path, then ejects or powers off its drive. The answer
    // arrives on the main thread; a refusal carries the system's reason.
    virtual void unmountAndEject(const QString& path, std::function<void(Result)> done) = 0;
};

} // namespace orbel::platform
