/*
 * Serves system figures from public fields: a test writes a field and the next call returns it,
 * the optional ones starting out empty.
 */
#pragma once

#include "../SystemStatistics.h"

namespace orbel::platform::sim {

// The figures a test sets; each read counts.
class SimSystemStatistics : public SystemStatistics {
public:
    std::optional<CpuTicks> cpuTicks() override {
        ++reads;
        return ticks;
    }
    std::optional<quint64> memoryUsed() override { return used; }
    quint64 physicalMemory() override { return physical; }
    std::optional<std::vector<InterfaceCounters>> interfaces() override { return counters; }

    std::optional<CpuTicks> ticks;
    std::optional<quint64> used;
    quint64 physical = 16'000'000'000;
    std::optional<std::vector<InterfaceCounters>> counters;
    // Raised by cpuTicks() alone; reading memory or interfaces leaves it as it is.
    int reads = 0;
};

} // namespace orbel::platform::sim
