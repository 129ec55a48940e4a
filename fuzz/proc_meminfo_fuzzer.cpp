// /proc/meminfo: the memory figures of the disk meter.
#include "FuzzTarget.h"

#include "Platform/Linux/ProcStatistics.h"

using orbel::platform::linuxbackend::ProcStatistics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = orbel::fuzz::bytesOf(data, size);
    ProcStatistics statistics([&text](const QString& path) {
        FUZZ_CHECK(path == QLatin1String("/proc/meminfo"));
        return text;
    });
    const quint64 physical = statistics.physicalMemory();
    const auto used = statistics.memoryUsed();
    // Memory in use is a share of the memory there is, never more.
    FUZZ_CHECK(!used || *used <= physical);
    const auto figures = ProcStatistics::parseMemInfo(text);
    if (!figures)
        return 0;
    // The figures written as the kernel writes them read the same.
    const QByteArray again =
        "MemTotal:       " + QByteArray::number(figures->first / 1024) +
        " kB\nMemFree:          1 kB\nMemAvailable:   " + QByteArray::number(figures->second / 1024) +
        " kB\n";
    FUZZ_CHECK(ProcStatistics::parseMemInfo(again) == figures);
    return 0;
}
