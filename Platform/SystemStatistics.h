#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace orbel::platform {

// Processor time since boot, in ticks, as 32-bit counters that wrap around.
struct CpuTicks {
    quint32 user = 0;
    quint32 system = 0;
    quint32 idle = 0;
    quint32 nice = 0;
};

// The byte counters of one network interface.
struct InterfaceCounters {
    bool up = false;
    bool loopback = false;
    quint64 received = 0;
    quint64 sent = 0;
};

// Live figures of the machine. Each read is a fresh sample; nullopt when the system would not say.
class SystemStatistics {
public:
    virtual ~SystemStatistics() = default;

    virtual std::optional<CpuTicks> cpuTicks() = 0;
    // Bytes in use by programs (not the file cache).
    virtual std::optional<quint64> memoryUsed() = 0;
    virtual quint64 physicalMemory() = 0;
    virtual std::optional<std::vector<InterfaceCounters>> interfaces() = 0;
};

} // namespace orbel::platform
