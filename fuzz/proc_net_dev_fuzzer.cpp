// /proc/net/dev: the network counters of the disk meter, and the interface names that lead to
// each interface's flags under /sys/class/net.
#include "FuzzTarget.h"

#include "Platform/Linux/ProcStatistics.h"

using orbel::platform::linuxbackend::ProcStatistics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = orbel::fuzz::bytesOf(data, size);
    const QString folder = QStringLiteral("/sys/class/net/");
    int flagReads = 0;
    ProcStatistics statistics([&](const QString& path) -> QByteArray {
        if (path == QLatin1String("/proc/net/dev"))
            return text;
        // A name read from the table never leads out of the interfaces' own folders.
        FUZZ_CHECK(path.startsWith(folder) && path.endsWith(QLatin1String("/flags")));
        const QString name = path.mid(folder.size()).chopped(6);
        FUZZ_CHECK(!name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") &&
                   name != QLatin1String(".."));
        ++flagReads;
        return (flagReads % 2) ? QByteArrayLiteral("0x1003\n") : QByteArrayLiteral("junk");
    });
    const auto interfaces = statistics.interfaces();
    FUZZ_CHECK(interfaces.has_value() == !text.isEmpty());
    if (interfaces)
        FUZZ_CHECK(interfaces->size() == std::size_t(flagReads));
    return 0;
}
