/*
 * Derives a volume's used share, its external status and its symbol name from the stored fields.
 */
#include "VolumeInfo.h"

#include <algorithm>

namespace orbel::halvex {

double VolumeInfo::usedFraction() const {
    if (total < 1)
        return 0;
    // More available than total counts as 0 used, not as a negative share.
    const qint64 used = std::max<qint64>(0, total - available);
    return std::min(1.0, double(used) / double(total));
}

bool VolumeInfo::isExternal() const {
    return !isBootVolume && (isRemovable || !isInternal);
}

QString VolumeInfo::driveSymbol() const {
    return isExternal() ? QStringLiteral("externaldrive") : QStringLiteral("internaldrive");
}

} // namespace orbel::halvex
