// /proc/stat: the processor's ticks behind the disk meter's CPU figure.
#include "FuzzTarget.h"

#include "Platform/Linux/ProcStatistics.h"

using orbel::platform::linuxbackend::ProcStatistics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = orbel::fuzz::bytesOf(data, size);
    const auto ticks = ProcStatistics::parseStat(text);
    if (!ticks)
        return 0;
    // The figures written back as the kernel writes them, a per-processor line after, read the same.
    const QByteArray again = "cpu  " + QByteArray::number(ticks->user) + ' ' +
                             QByteArray::number(ticks->nice) + ' ' + QByteArray::number(ticks->system) + ' ' +
                             QByteArray::number(ticks->idle) + " 0 0 0 0 0 0\ncpu0 1 2 3 4 5 6 7 8 9 10\n";
    const auto reread = ProcStatistics::parseStat(again);
    FUZZ_CHECK(reread && reread->user == ticks->user && reread->nice == ticks->nice &&
               reread->system == ticks->system && reread->idle == ticks->idle);
    return 0;
}
