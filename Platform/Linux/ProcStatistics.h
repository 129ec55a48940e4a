#pragma once

#include "../SystemStatistics.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace orbel::platform::linuxbackend {

// The machine's figures from /proc: CPU ticks from /proc/stat (system time with interrupts, idle
// with waiting for input and output), memory in use as MemTotal less MemAvailable, and the byte
// counters of /proc/net/dev with each interface's flags from /sys/class/net.
class ProcStatistics : public SystemStatistics {
public:
    // Reads a file whole; an empty answer means it could not be read.
    using FileReader = std::function<QByteArray(const QString& path)>;
    explicit ProcStatistics(FileReader read = readFile);

    std::optional<CpuTicks> cpuTicks() override;
    std::optional<quint64> memoryUsed() override;
    quint64 physicalMemory() override;
    std::optional<std::vector<InterfaceCounters>> interfaces() override;

    static QByteArray readFile(const QString& path);

    static std::optional<CpuTicks> parseStat(const QByteArray& text);
    // MemTotal and MemAvailable, in bytes.
    static std::optional<std::pair<quint64, quint64>> parseMemInfo(const QByteArray& text);
    struct NetDevLine {
        QString name;
        quint64 received = 0;
        quint64 sent = 0;
    };
    // One line per interface; a line whose name the kernel would not give an interface is left out.
    static std::vector<NetDevLine> parseNetDev(const QByteArray& text);

private:
    FileReader m_read;
};

} // namespace orbel::platform::linuxbackend
