/*
 * Carries out file operations on the local disk, mostly by thin calls to Qt or to the system. The
 * two writing methods go through writeFileAtomically, which fills and syncs a temporary file
 * beside the target and then renames it over the target. That rename and the one in move each run
 * inside a CommitSection, so holdCommits can wait for them before the process is ended. Failures
 * come back as a Result, a false or an empty optional, and errno has to be read before any cleanup
 * call can change it.
 */
#include "DiskFileSystem.h"

#include "CommitGuard.h"
#include "ContentCopy.h"
#include "SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orbel::platform {

namespace {

// Maps the owner, group and other flags one by one, so ReadOwner with WriteOwner gives 0600. Qt's
// separate User flags have no entry here and add nothing.
mode_t modeOf(QFileDevice::Permissions permissions) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

Result systemFailure() {
    // Saved first, since building the message may itself change errno. Call this straight after
    // the system call that failed.
    const int code = errno;
    return Result::failure(QString::fromLocal8Bit(std::strerror(code)), code);
}

// One write may take only part of the data, so it goes on from the count reached. An interrupted
// call is repeated; empty contents succeed without any write.
bool writeAll(int fd, const QByteArray& contents) {
    qsizetype written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.constData() + written, size_t(contents.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

Result writeFileAtomically(const QString& path, const QByteArray& contents,
                           std::optional<QFileDevice::Permissions> permissions) {
    const QByteArray target = QFile::encodeName(path);
    // A private file is owner-only from its first byte; another keeps the mode of the regular
    // file it replaces, or starts from the umask.
    bool setMode = permissions.has_value();
    mode_t mode = permissions ? modeOf(*permissions) : 0;
    struct stat existing {};
    // With lstat a symbolic link is not a regular file, so the mode of what it points at is never
    // taken over.
    if (!setMode && ::lstat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        setMode = true;
        mode = existing.st_mode & 07777;
    }
    int fd = -1;
    QByteArray temporary;
    // Beside the target, so the rename stays on one file system; its name cut where the target's
    // own is so long that a suffix would pass the file system's limit on a name.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    // With NAME_MAX at 255 the stem keeps at most 239 bytes. The suffix is a dot and up to 7
    // base-36 digits of a 32-bit number, so the longest name is 247 bytes.
    const QByteArray stem = target.mid(slash + 1).left(NAME_MAX - 16);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = folder + stem + "." + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // O_EXCL makes a taken name fail with EEXIST, which leads to another draw; other errors
        // end the attempt. When a mode will be set, the file starts as 0600, so nobody else can
        // open it before fchmod.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    setMode ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST)
            return systemFailure();
    }
    if (fd < 0)
        return systemFailure();
    const auto fail = [&] {
        // The failure is captured before close and unlink, which could overwrite errno.
        Result failure = systemFailure();
        ::close(fd);
        ::unlink(temporary.constData());
        return failure;
    };
    // The umask trims the mode given to open but not the one given to fchmod, so the exact bits
    // are set here, before any content is written.
    if (setMode && ::fchmod(fd, mode) != 0)
        return fail();
    // The data is synced before the rename, so that the target's name does not come to stand for
    // contents that never reached the disk.
    if (!writeAll(fd, contents) || ::fdatasync(fd) != 0)
        return fail();
    // Does not use fail(), which would close again: Linux has released the number even when close
    // reports an error, and another thread may already have it.
    if (::close(fd) != 0) {
        Result failure = systemFailure();
        ::unlink(temporary.constData());
        return failure;
    }
    // Taken only now, so a slow write or sync does not hold up holdCommits. Once that has the
    // lock, this line blocks and the rename does not start.
    const CommitSection commit;
    if (::rename(temporary.constData(), target.constData()) != 0) {
        Result failure = systemFailure();
        ::unlink(temporary.constData());
        return failure;
    }
    return Result::success();
}

DiskFileSystem::DiskFileSystem(Roots roots) : m_roots(std::move(roots)) {}

bool DiskFileSystem::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

bool DiskFileSystem::isDirectory(const QString& path) const {
    return QFileInfo(path).isDir();
}

bool DiskFileSystem::isRealDirectory(const QString& path) const {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DiskFileSystem::makeDirectories(const QString& path) {
    return QDir().mkpath(path);
}

bool DiskFileSystem::makeOwnDirectory(const QString& path) {
    const QString root = QDir::cleanPath(m_roots.applicationSupport);
    const QString folder = QDir::cleanPath(path);
    // Outside the data root only the folder itself is the program's.
    const bool underRoot = folder.startsWith(root + '/');
    // The added slash keeps a sibling such as /a/data2 from counting as inside /a/data. The root
    // itself is not under the root either, so it starts from its parent.
    return makeOwnDirectories(underRoot ? root : QFileInfo(folder).path(), folder);
}

std::optional<QByteArray> DiskFileSystem::readFile(const QString& path, qint64 maxBytes, Links links) const {
    FileRead read = readRegularFile(path, maxBytes, links);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.contents);
}

Result DiskFileSystem::writeAtomically(const QString& path, const QByteArray& contents) {
    return writeFileAtomically(path, contents);
}

Result DiskFileSystem::writePrivately(const QString& path, const QByteArray& contents) {
    return writeFileAtomically(path, contents, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool DiskFileSystem::makePrivateDirectory(const QString& path) {
    if (!makeOwnDirectory(path))
        return false;
    // Through the folder opened without following links, so no other folder's mode changes.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool changed = ::fchmod(fd, S_IRWXU) == 0;
    ::close(fd);
    return changed;
}

bool DiskFileSystem::remove(const QString& path) {
    QFileInfo info(path);
    // isDir follows links, so without the second test a link to a folder would have the contents
    // of that folder deleted.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

std::optional<QStringList> DiskFileSystem::list(const QString& folder) const {
    QDir dir(folder);
    // Tested apart because entryList would give an empty list for an unreadable folder, just as
    // for an empty one.
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return std::nullopt;
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Recurses through folders and stops at the first failure, leaving what was already copied in
// place.
Result DiskFileSystem::copyItem(const QString& from, const QString& to) {
    const QFileInfo source(from);
    // exists follows links and answers false for a dangling one, so the link itself is tested too.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return Result::failure(QString("%1 já existe").arg(to));
    if (source.isSymLink()) {
        if (!QFile::link(source.symLinkTarget(), to))
            return Result::failure(QString("não foi possível copiar %1").arg(from));
        return Result::success();
    }
    if (source.isDir()) {
        if (!QDir().mkdir(to))
            return Result::failure(QString("não foi possível criar %1").arg(to));
        const auto items = list(from);
        if (!items)
            return Result::failure(QString("não foi possível ler %1").arg(from));
        for (const QString& name : *items) {
            Result copied = copyItem(from + "/" + name, to + "/" + name);
            if (!copied.ok)
                return copied;
        }
        return Result::success();
    }
    // A FIFO or a device would hold QFile::copy until a writer came, or for ever.
    if (!source.isFile() || !QFile::copy(from, to))
        return Result::failure(QString("não foi possível copiar %1").arg(from));
    return Result::success();
}

Result DiskFileSystem::move(const QString& from, const QString& to) {
    const CommitSection commit;
    // Replaces an existing file at the destination, and fails rather than copying when the two
    // paths are on different file systems.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return Result::success();
    return Result::failure(systemErrorText(errno), errno);
}

Result DiskFileSystem::hardLink(const QString& from, const QString& to) {
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return Result::success();
    return Result::failure(systemErrorText(errno), errno);
}

std::optional<QDateTime> DiskFileSystem::creationDate(const QString& path) const {
    struct statx info {};
    // The item itself, not what a symbolic link points at: staging folders are judged by their own age.
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME,
                &info) != 0)
        return std::nullopt;
    // The mask tells whether the file system supplied a birth time; without one the modification
    // time stands in.
    const statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

bool DiskFileSystem::setItemDates(const QString& path, const QDateTime& date) {
    const qint64 msecs = date.toMSecsSinceEpoch();
    // Splits milliseconds into seconds and nanoseconds: 1500 becomes 1 s and 500000000 ns. Access
    // and modification times both get it; the birth time that creationDate prefers does not
    // change.
    const timespec stamp{static_cast<time_t>(msecs / 1000), static_cast<long>((msecs % 1000) * 1000000)};
    const timespec both[2] = {stamp, stamp};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DiskFileSystem::setPermissions(const QString& path, int mode) {
    // Linux keeps no mode on a link itself, so a link is refused rather than its target changed.
    return ::fchmodat(AT_FDCWD, QFile::encodeName(path).constData(), static_cast<mode_t>(mode),
                      AT_SYMLINK_NOFOLLOW) == 0;
}

FileSystem::ItemKind DiskFileSystem::itemKind(const QString& path) const {
    // A dangling link gives `other` here, although exists answers false for it.
    return itemKindAt(path);
}

FileSystem::NewItem DiskFileSystem::copyIntoNewItem(const QString& from, const QString& folder,
                                                    const std::function<QString(int)>& names,
                                                    const QDateTime& date, const std::atomic<bool>& stop) {
    // Unlike copyItem, this follows links and asks `names` for 1, 2 and so on until a name is
    // free, removing its temporary item if it fails or is stopped.
    return copyIntoNewItemOnDisk(from, folder, names, date, stop);
}

} // namespace orbel::platform
