#pragma once

#include <QString>

namespace orbel::halvex {

// How full a volume is, against the warning threshold; ordered from good to bad. The raw values
// are stored and carried in notification identifiers.
enum class DiskHealth { ok = 0, warning = 1, critical = 2 };

// One mounted volume as the tool shows it.
struct VolumeInfo {
    // The mount path: the key of the selection and of the notified-health record.
    QString id{};
    QString name{};
    qint64 total = 0;
    qint64 available = 0;
    bool isBootVolume = false;
    bool isRemovable = false;
    bool isInternal = true;

    bool operator==(const VolumeInfo&) const = default;

    // 0…1; 0 for a volume without capacity.
    double usedFraction() const;
    // Not the boot volume, and removable or not built in: it gets the external symbol and an
    // eject button.
    bool isExternal() const;
    // "externaldrive" for an external volume, else "internaldrive".
    QString driveSymbol() const;
};

} // namespace orbel::halvex
