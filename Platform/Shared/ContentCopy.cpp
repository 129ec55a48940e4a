#include "ContentCopy.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orbel::platform {

namespace {

// Deeper trees are refused: each level holds open descriptors, and a tree this deep is a loop
// in all but name.
constexpr int kMaxDepth = 128;
constexpr int kMaxNames = 100000;
constexpr std::size_t kChunk = 1 << 20;

locale_t messageLocale() {
    static const locale_t chosen = [] {
        for (const char* name : {"pt_BR.UTF-8", "pt_BR.utf8", "pt_BR"}) {
            if (const locale_t made = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, name, locale_t(nullptr)))
                return made;
        }
        return ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    }();
    return chosen;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

using Identity = std::pair<dev_t, ino_t>;

Identity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

int writeAll(int out, const char* data, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t written = ::pwrite(out, data, size, at);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= std::size_t(written);
        at += written;
    }
    return 0;
}

// Copies the first `size` bytes, skipping the holes so they stay holes; a clone where the file
// system shares blocks between files.
int copyData(int in, int out, off_t size) {
    if (::ioctl(out, FICLONE, in) == 0)
        return 0;
    std::vector<char> buffer(kChunk);
    off_t offset = 0;
    while (offset < size) {
        off_t data = ::lseek(in, offset, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO)
                break; // only a hole is left
            if (errno != EINVAL)
                return errno;
            data = offset; // no hole lookup here: everything is data
        }
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size)
            hole = size;
        for (off_t at = data; at < hole;) {
            const ssize_t got =
                ::pread(in, buffer.data(), std::size_t(std::min<off_t>(off_t(kChunk), hole - at)), at);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (got == 0)
                break; // the file shrank meanwhile
            if (const int failed = writeAll(out, buffer.data(), std::size_t(got), at))
                return failed;
            at += got;
        }
        offset = hole;
    }
    return ::ftruncate(out, size) == 0 ? 0 : errno;
}

int setDates(int fd, const QDateTime& date) {
    const qint64 msecs = date.toMSecsSinceEpoch();
    const timespec stamp{static_cast<time_t>(msecs / 1000), static_cast<long>((msecs % 1000) * 1000000)};
    const timespec both[2] = {stamp, stamp};
    return ::futimens(fd, both) == 0 ? 0 : errno;
}

// Removes what a failed copy made, never following a link out of it.
void removeMade(int parent, const char* name) {
    if (::unlinkat(parent, name, 0) == 0 || errno != EISDIR)
        return;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(fd)) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            }
            for (const std::string& child : names)
                removeMade(::dirfd(dir), child.c_str());
            ::closedir(dir);
        } else {
            ::close(fd);
        }
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

class TreeCopy {
public:
    // Whether the new item itself was made, so that a failure removes it and never what was there.
    bool madeTop = false;

    // Copies a regular file open at `in` into a new file `name` of `folder`.
    int copyFile(int in, const struct stat& info, int folder, const char* name, const QDateTime* date) {
        Descriptor out(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                info.st_mode & 0777));
        if (!out.valid())
            return errno;
        madeTop = madeTop || date != nullptr;
        if (const int failed = copyData(in, out.get(), info.st_size))
            return failed;
        return date ? setDates(out.get(), *date) : 0;
    }

    // Copies the folder open at `in` into a new folder `name` of `folder`.
    int copyFolder(int in, const struct stat& info, int folder, const char* name, const QDateTime* date,
                   int depth) {
        if (depth > kMaxDepth || m_ancestors.count(identityOf(info)))
            return ELOOP;
        if (::mkdirat(folder, name, (info.st_mode & 0777) | S_IRWXU) != 0)
            return errno;
        madeTop = madeTop || date != nullptr;
        Descriptor out(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat made {};
        if (!out.valid() || ::fstat(out.get(), &made) != 0)
            return errno;
        // A template copied into its own tree must not meet its copy.
        m_made.insert(identityOf(made));
        m_ancestors.insert(identityOf(info));
        const int failed = copyChildren(in, out.get(), depth);
        m_ancestors.erase(identityOf(info));
        if (failed)
            return failed;
        return date ? setDates(out.get(), *date) : 0;
    }

private:
    int copyChildren(int in, int out, int depth) {
        const int listing = ::dup(in);
        if (listing < 0)
            return errno;
        DIR* dir = ::fdopendir(listing);
        if (!dir) {
            const int failed = errno;
            ::close(listing);
            return failed;
        }
        ::rewinddir(dir);
        std::vector<std::string> names;
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        const int listed = errno;
        ::closedir(dir);
        if (listed)
            return listed;
        for (const std::string& child : names) {
            if (const int failed = copyChild(in, out, child.c_str(), depth))
                return failed;
        }
        return 0;
    }

    int copyChild(int in, int out, const char* name, int depth) {
        struct stat info {};
        // Followed: a link inside the template is copied as what it leads to. A dangling one, or
        // an item gone meanwhile, is left out.
        if (::fstatat(in, name, &info, 0) != 0)
            return 0;
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
            return 0; // fifos, sockets and devices have no content to copy
        if (S_ISDIR(info.st_mode) && m_made.count(identityOf(info)))
            return 0;
        Descriptor source(::openat(in, name,
                                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                       (S_ISDIR(info.st_mode) ? O_DIRECTORY : 0)));
        struct stat opened {};
        if (!source.valid() || ::fstat(source.get(), &opened) != 0)
            return errno;
        // Replaced between the look and the open: what was opened decides.
        if ((opened.st_mode & S_IFMT) != (info.st_mode & S_IFMT))
            return 0;
        if (S_ISDIR(opened.st_mode))
            return copyFolder(source.get(), opened, out, name, nullptr, depth + 1);
        return copyFile(source.get(), opened, out, name, nullptr);
    }

    std::set<Identity> m_ancestors;
    std::set<Identity> m_made;
};

} // namespace

QString systemErrorText(int code) {
    return QString::fromUtf8(::strerror_l(code, messageLocale()));
}

FileSystem::ItemKind itemKindAt(const QString& path) {
    struct stat info {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &info) != 0)
        return ::lstat(name.constData(), &info) == 0 ? FileSystem::ItemKind::other
                                                     : FileSystem::ItemKind::none;
    if (S_ISREG(info.st_mode))
        return FileSystem::ItemKind::file;
    if (S_ISDIR(info.st_mode))
        return FileSystem::ItemKind::folder;
    return FileSystem::ItemKind::other;
}

FileSystem::NewItem copyIntoNewItemOnDisk(const QString& from, const QString& folder,
                                          const std::function<QString(int)>& names, const QDateTime& date) {
    auto failure = [](int code) {
        return FileSystem::NewItem{Result::failure(systemErrorText(code), code), {}};
    };
    const QByteArray source = QFile::encodeName(from);
    struct stat looked {};
    if (::stat(source.constData(), &looked) != 0)
        return failure(errno);
    // Opening a fifo waits for a writer and opening a device can act on it: neither is opened.
    if (!S_ISREG(looked.st_mode) && !S_ISDIR(looked.st_mode))
        return {Result::failure(QString("%1 não é um arquivo nem uma pasta").arg(from), EINVAL), {}};
    Descriptor in(::open(source.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    if (!in.valid() || ::fstat(in.get(), &info) != 0)
        return failure(errno);
    if ((info.st_mode & S_IFMT) != (looked.st_mode & S_IFMT))
        return {Result::failure(QString("%1 não é um arquivo nem uma pasta").arg(from), EINVAL), {}};
    Descriptor target(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.valid())
        return failure(errno);
    for (int n = 1; n <= kMaxNames; ++n) {
        const QString name = names(n);
        if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
            return failure(EINVAL);
        const QByteArray encoded = QFile::encodeName(name);
        TreeCopy copy;
        const int failed = S_ISDIR(info.st_mode)
                               ? copy.copyFolder(in.get(), info, target.get(), encoded.constData(), &date, 0)
                               : copy.copyFile(in.get(), info, target.get(), encoded.constData(), &date);
        if (failed == EEXIST && !copy.madeTop)
            continue; // taken: the next name
        if (failed) {
            // A folder half made, or a file half written: nothing stays.
            if (copy.madeTop)
                removeMade(target.get(), encoded.constData());
            return failure(failed);
        }
        return {Result::success(), folder + "/" + name};
    }
    return failure(EEXIST);
}

} // namespace orbel::platform
