#include "DiskFileSystem.h"

#include "ContentCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orbel::platform {

Result writeFileAtomically(const QString& path, const QByteArray& contents,
                           std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(file.errorString());
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return Result::failure(file.errorString());
    }
    if (file.write(contents) != contents.size()) {
        file.cancelWriting();
        return Result::failure(file.errorString());
    }
    if (!file.commit())
        return Result::failure(file.errorString());
    return Result::success();
}

DiskFileSystem::DiskFileSystem(Roots roots) : m_roots(std::move(roots)) {}

bool DiskFileSystem::exists(const QString& path) const {
    return QFileInfo::exists(path);
}

bool DiskFileSystem::isDirectory(const QString& path) const {
    return QFileInfo(path).isDir();
}

bool DiskFileSystem::makeDirectories(const QString& path) {
    return QDir().mkpath(path);
}

std::optional<QByteArray> DiskFileSystem::read(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

Result DiskFileSystem::writeAtomically(const QString& path, const QByteArray& contents) {
    return writeFileAtomically(path, contents);
}

Result DiskFileSystem::writePrivately(const QString& path, const QByteArray& contents) {
    return writeFileAtomically(path, contents, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool DiskFileSystem::makePrivateDirectory(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool DiskFileSystem::remove(const QString& path) {
    QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

std::optional<QStringList> DiskFileSystem::list(const QString& folder) const {
    QDir dir(folder);
    if (!QFileInfo(folder).isDir() || !dir.isReadable())
        return std::nullopt;
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

Result DiskFileSystem::copyItem(const QString& from, const QString& to) {
    const QFileInfo source(from);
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
    if (!QFile::copy(from, to))
        return Result::failure(QString("não foi possível copiar %1").arg(from));
    return Result::success();
}

Result DiskFileSystem::move(const QString& from, const QString& to) {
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
    const statx_timestamp& stamp = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_mtime;
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

bool DiskFileSystem::setItemDates(const QString& path, const QDateTime& date) {
    const qint64 msecs = date.toMSecsSinceEpoch();
    const timespec stamp{static_cast<time_t>(msecs / 1000), static_cast<long>((msecs % 1000) * 1000000)};
    const timespec both[2] = {stamp, stamp};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0) == 0;
}

bool DiskFileSystem::setPermissions(const QString& path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

FileSystem::ItemKind DiskFileSystem::itemKind(const QString& path) const {
    return itemKindAt(path);
}

FileSystem::NewItem DiskFileSystem::copyIntoNewItem(const QString& from, const QString& folder,
                                                    const std::function<QString(int)>& names,
                                                    const QDateTime& date) {
    return copyIntoNewItemOnDisk(from, folder, names, date);
}

} // namespace orbel::platform
