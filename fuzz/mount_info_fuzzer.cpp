// /proc/self/mountinfo: the mounted file systems the disk meter lists.
#include "FuzzTarget.h"

#include "Platform/Linux/MountTable.h"

using orbel::platform::linuxbackend::MountEntry;
using orbel::platform::linuxbackend::parseMountInfo;

namespace {

// The kernel's way of writing a path field: space, tab, newline and backslash as octal escapes.
QByteArray escaped(const QString& field) {
    QByteArray out;
    for (const char c : field.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            out += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out;
}

QByteArray lineOf(const MountEntry& entry) {
    // The device field is read as it stands: no space can be in it.
    return "36 35 " + entry.device.toLatin1() + ' ' + escaped(entry.root) + ' ' + escaped(entry.mountPoint) +
           " rw,noatime master:1 - " + escaped(entry.fileSystemType) + ' ' + escaped(entry.source) +
           " rw,errors=continue\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = orbel::fuzz::bytesOf(data, size);
    const std::vector<MountEntry> entries = parseMountInfo(text);

    QByteArray rewritten;
    for (const MountEntry& entry : entries) {
        FUZZ_CHECK(entry.mountPoint.startsWith(u'/'));
        // The root is always a disk, whatever else its line says.
        if (entry.mountPoint == QLatin1String("/"))
            FUZZ_CHECK(isUserVisibleMount(entry, false));
        rewritten += lineOf(entry);
    }
    // What was read is what the kernel would write for it: every path comes back whole.
    FUZZ_CHECK(parseMountInfo(rewritten) == entries);
    return 0;
}
