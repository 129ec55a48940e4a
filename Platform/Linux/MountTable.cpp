/*
 * Turns the text of mountinfo into entries and answers two questions about them: which one holds
 * the root, and which ones a user should see. deviceOf supplies the device text that
 * rootMountIndex falls back on when no entry is mounted on "/".
 */
#include "MountTable.h"

#include <QFile>
#include <QList>
#include <QSet>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace orbel::platform::linuxbackend {

namespace {

// mountinfo writes space, tab, newline and backslash as octal escapes ("\040").
QString unescapeOctal(const QByteArray& field) {
    // Collected as bytes and decoded only at the end: an escape stands for one byte, which may be
    // just a part of a UTF-8 character.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // "My\040Disk" becomes "My Disk". A backslash without three octal digits after it is kept
        // as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

bool isUnder(const QString& path, const QString& folder) {
    // The added slash keeps "/development" from counting as under "/dev".
    return path == folder || path.startsWith(folder + '/');
}

} // namespace

std::vector<MountEntry> parseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const qsizetype separator = fields.indexOf("-", 6);
        // "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw" has the least, ten fields, with the separator
        // at 6, the type at 7 and the source at 8; each optional field moves these up by one. The
        // empty piece after the last newline is dropped here too.
        if (fields.size() < 10 || separator < 0 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.root = unescapeOctal(fields[3]);
        entry.mountPoint = unescapeOctal(fields[4]);
        entry.fileSystemType = unescapeOctal(fields[separator + 1]);
        entry.source = unescapeOctal(fields[separator + 2]);
        entry.device = QString::fromLatin1(fields[2]);
        if (!entry.mountPoint.startsWith('/'))
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

QString deviceOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Written like mountinfo's third field, so that rootMountIndex can compare the two as text.
    return QString("%1:%2").arg(major(status.st_dev)).arg(minor(status.st_dev));
}

std::optional<std::size_t> rootMountIndex(const std::vector<MountEntry>& entries, const QString& rootDevice) {
    // Backwards, because a later mount on "/" covers the earlier ones. The test comes before the
    // decrement, so the unsigned index ends cleanly at 0 and an empty table is skipped.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (entries[i].mountPoint == "/")
            return i;
    }
    // An unknown root device must not match an entry whose own device is empty.
    if (rootDevice.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].device == rootDevice)
            return i;
    }
    return std::nullopt;
}

bool isUserVisibleMount(const MountEntry& entry, bool knownToUdisks) {
    if (entry.mountPoint == "/")
        return true;
    // Has to come before the tests below: a stick udisks mounted under /run/media would otherwise
    // be hidden with the rest of /run.
    if (knownToUdisks)
        return true;
    static const QSet<QString> kPseudoTypes{
        "proc",        "sysfs",    "devtmpfs",        "devpts",      "tmpfs",         "ramfs",
        "cgroup",      "cgroup2",  "securityfs",      "pstore",      "bpf",           "debugfs",
        "tracefs",     "configfs", "fusectl",         "mqueue",      "hugetlbfs",     "autofs",
        "binfmt_misc", "overlay",  "squashfs",        "nsfs",        "efivarfs",      "rpc_pipefs",
        "selinuxfs",   "nfsd",     "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse", "fuse.lxcfs",
        "iso9660-snap"};
    if (kPseudoTypes.contains(entry.fileSystemType))
        return false;
    for (const char* folder :
         {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var/lib/docker", "/var/snap"}) {
        if (isUnder(entry.mountPoint, folder))
            return false;
    }
    // A bind mount of one folder or file (containers' /etc/hosts) is not a disk of its own.
    return entry.root == "/";
}

} // namespace orbel::platform::linuxbackend
