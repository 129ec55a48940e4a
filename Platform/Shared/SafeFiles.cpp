#include "SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orbel::platform {

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool isLink(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isRealFolder(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

FileRead readRegularFile(const QString& path, qint64 maxBytes, FileSystem::Links links) {
    FileRead result;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == FileSystem::Links::refuse)
        flags |= O_NOFOLLOW;
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), flags));
    if (file.get() < 0) {
        const int code = errno;
        result.problem = systemError(code);
        // O_NOFOLLOW on a link fails with ELOOP: something is there, and it is not ours to read.
        result.status = code == ENOENT  ? FileRead::Status::missing
                        : code == ELOOP ? FileRead::Status::refused
                                        : FileRead::Status::failed;
        return result;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        result.status = FileRead::Status::failed;
        result.problem = systemError(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.status = FileRead::Status::refused;
        result.problem = QStringLiteral("não é um arquivo comum");
        return result;
    }
    if (info.st_size > maxBytes) {
        result.status = FileRead::Status::refused;
        result.problem = QStringLiteral("maior que %1 bytes").arg(maxBytes);
        return result;
    }
    // The size can change while it is read: read at most one byte past the limit to tell.
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                break;
            bytes.resize(std::min<qint64>(maxBytes + 1, std::max<qint64>(filled * 2, filled + 4096)));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result.status = FileRead::Status::failed;
            result.problem = systemError(errno);
            return result;
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes) {
        result.status = FileRead::Status::refused;
        result.problem = QStringLiteral("maior que %1 bytes").arg(maxBytes);
        return result;
    }
    bytes.resize(qsizetype(filled));
    result.status = FileRead::Status::read;
    result.contents = std::move(bytes);
    return result;
}

QString setAside(const QString& path, const QString& suffix) {
    QString aside = path + suffix;
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = QString("%1%2-%3").arg(path, suffix).arg(n);
    // rename() moves a symbolic link itself, never what it points at.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return {};
    return aside;
}

namespace {

enum class Missing { make, leave };

// Walks from below `base` down to `path`, setting aside a link standing where a folder should be;
// a missing folder is made or ends the walk.
bool walkOwnFolders(const QString& base, const QString& path, Missing missing) {
    const QString root = QDir::cleanPath(base);
    const QString target = QDir::cleanPath(path);
    if (target != root && !target.startsWith(root + '/'))
        return false;
    // Above `base` the user's own arrangement (a linked data folder, say) is followed.
    if (missing == Missing::make ? !QDir().mkpath(root) : !QFileInfo(root).isDir())
        return false;
    QString folder = root;
    for (const QString& name : target.mid(root.size()).split('/', Qt::SkipEmptyParts)) {
        folder += '/' + name;
        const QByteArray encoded = QFile::encodeName(folder);
        if (isRealFolder(encoded))
            continue;
        if (missing == Missing::leave) {
            if (isLink(encoded))
                setAside(folder, QStringLiteral(".corrupt"));
            return false;
        }
        if (::mkdir(encoded.constData(), 0777) == 0 || (errno == EEXIST && isRealFolder(encoded)))
            continue;
        // A link is moved aside; a file (or anything else) that is no link stays and the folder
        // is not made, as before links were looked at.
        if (errno != EEXIST || !isLink(encoded) || setAside(folder, QStringLiteral(".corrupt")).isEmpty())
            return false;
        if (::mkdir(encoded.constData(), 0777) != 0)
            return false;
    }
    return isRealFolder(QFile::encodeName(target));
}

} // namespace

bool makeOwnDirectories(const QString& base, const QString& path) {
    return walkOwnFolders(base, path, Missing::make);
}

bool isOwnFolder(const QString& base, const QString& path) {
    return walkOwnFolders(base, path, Missing::leave);
}

} // namespace orbel::platform
