/*
 * Reads CPU, memory and network figures from the kernel's text files. Each query fetches its file
 * anew through m_read and hands the text to a static parser that opens no files itself. Nothing is
 * remembered between calls, so counters come back as running totals and a rate needs two samples
 * taken by the caller. An unreadable /proc file gives nullopt, or 0 from physicalMemory.
 */
#include "ProcStatistics.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace orbel::platform::linuxbackend {

namespace {
constexpr unsigned kInterfaceUp = 0x1;
constexpr unsigned kInterfaceLoopback = 0x8;

// What the kernel takes as an interface name (at most 15 bytes, no '/', ':' or white space, not
// "." or ".."), so that it names one folder under /sys/class/net.
bool isInterfaceName(const QByteArray& name) {
    if (name.isEmpty() || name.size() > 15 || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == ':' || QChar::isSpace(uchar(c)); });
}
} // namespace

ProcStatistics::ProcStatistics(FileReader read) : m_read(std::move(read)) {}

QByteArray ProcStatistics::readFile(const QString& path) {
    QFile file(path);
    // /proc files report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<CpuTicks> ProcStatistics::parseStat(const QByteArray& text) {
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The whole first field must be "cpu", the sum over all processors; "cpu0" and its like do
        // not match. Eight fields are that label and the seven counters read below, and later
        // columns are ignored.
        if (fields.size() < 8 || fields[0] != "cpu")
            continue;
        quint64 values[7] = {};
        for (int i = 0; i < 7; ++i) {
            bool ok = false;
            values[i] = fields[i + 1].toULongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        // user nice system idle iowait irq softirq; the counters wrap at 32 bits, as the sampler expects.
        CpuTicks ticks;
        ticks.user = quint32(values[0]);
        ticks.nice = quint32(values[1]);
        ticks.system = quint32(values[2] + values[5] + values[6]);
        // Narrowing after the 64-bit sum keeps it modulo 2^32: idle 4294967290 plus iowait 10
        // gives 4.
        ticks.idle = quint32(values[3] + values[4]);
        return ticks;
    }
    return std::nullopt;
}

std::optional<std::pair<quint64, quint64>> ProcStatistics::parseMemInfo(const QByteArray& text) {
    std::optional<quint64> total;
    std::optional<quint64> available;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const quint64 kilobytes = fields[1].toULongLong(&ok);
        // A line without a number is passed over, so an odd line elsewhere does not spoil the two
        // wanted.
        if (!ok)
            continue;
        if (fields[0] == "MemTotal:")
            total = kilobytes * 1024;
        else if (fields[0] == "MemAvailable:")
            available = kilobytes * 1024;
    }
    if (!total || !available)
        return std::nullopt;
    return std::pair(*total, *available);
}

std::vector<ProcStatistics::NetDevLine> ProcStatistics::parseNetDev(const QByteArray& text) {
    std::vector<NetDevLine> lines;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The two heading lines have no colon and drop out here.
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        // Cutting at the colon, not at spaces, also handles a counter that touches it, as in
        // "eth0:123".
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        // Eight receive columns come before eight send columns, so bytes received are field 0 and
        // bytes sent field 8. The name check matters because interfaces() builds a path from the
        // name.
        if (fields.size() < 16 || !isInterfaceName(name))
            continue;
        bool receivedOk = false;
        bool sentOk = false;
        NetDevLine entry;
        entry.name = QString::fromUtf8(name);
        entry.received = fields[0].toULongLong(&receivedOk);
        entry.sent = fields[8].toULongLong(&sentOk);
        if (receivedOk && sentOk)
            lines.push_back(entry);
    }
    return lines;
}

std::optional<CpuTicks> ProcStatistics::cpuTicks() {
    return parseStat(m_read("/proc/stat"));
}

std::optional<quint64> ProcStatistics::memoryUsed() {
    const auto memory = parseMemInfo(m_read("/proc/meminfo"));
    // Both values are unsigned: more available than total would wrap to a huge figure.
    if (!memory || memory->second > memory->first)
        return std::nullopt;
    return memory->first - memory->second;
}

quint64 ProcStatistics::physicalMemory() {
    const auto memory = parseMemInfo(m_read("/proc/meminfo"));
    // Also 0 when only MemAvailable is missing, since parseMemInfo needs both.
    return memory ? memory->first : 0;
}

std::optional<std::vector<InterfaceCounters>> ProcStatistics::interfaces() {
    const QByteArray text = m_read("/proc/net/dev");
    if (text.isEmpty())
        return std::nullopt;
    std::vector<InterfaceCounters> interfaces;
    for (const NetDevLine& line : parseNetDev(text)) {
        bool ok = false;
        // The file holds hexadecimal text, and base 16 accepts its prefix: "0x9" is up and
        // loopback, "0x1003" is up only.
        const unsigned flags = m_read("/sys/class/net/" + line.name + "/flags").trimmed().toUInt(&ok, 16);
        InterfaceCounters counters;
        // An interface can vanish between the two reads; without flags it counts as down, and its
        // name decides loopback.
        counters.up = ok && (flags & kInterfaceUp) != 0;
        counters.loopback = ok ? (flags & kInterfaceLoopback) != 0 : line.name == "lo";
        counters.received = line.received;
        counters.sent = line.sent;
        interfaces.push_back(counters);
    }
    return interfaces;
}

} // namespace orbel::platform::linuxbackend
