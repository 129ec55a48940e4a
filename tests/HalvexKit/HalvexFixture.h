/*
 * Gives the disk tool's tests a simulated environment, readable health values in failure messages
 * and a quick way to build mounted volumes.
 */
#pragma once

#include "HalvexKit/Preferences.h"
#include "HalvexKit/VolumeInfo.h"
#include "tests/support/SimTest.h"

#include <ostream>

namespace orbel::halvex {
inline void PrintTo(DiskHealth health, std::ostream* os) {
    // Indexed by the enum's value, so the names must stay in the order of DiskHealth.
    static const char* const kNames[] = {"ok", "warning", "critical"};
    *os << kNames[int(health)];
}
} // namespace orbel::halvex

namespace orbel::halvex::test {

inline constexpr qint64 kVolumeBytes = 1'000'000'000'000;

// A volume of 1 TB with the given share free, in percent.
inline platform::MountedVolume volumeWithFree(const QString& path, const QString& name, double freePercent,
                                              bool root = false) {
    platform::MountedVolume volume;
    volume.path = path;
    volume.name = name;
    volume.total = kVolumeBytes;
    // One percent of the 10^12 bytes is 10^10, so 60 gives 600'000'000'000 bytes free.
    volume.available = qint64(freePercent * 1e10);
    volume.isRoot = root;
    return volume;
}

class HalvexTest : public orbel::test::SimTest {
protected:
    Preferences& prefs() { return context().model<Preferences>(); }
    void preloadSettings(const QVariantMap& values) {
        sim.preferences->preload("br.com.tavrin.orbel.halvex", values);
    }
};

} // namespace orbel::halvex::test
