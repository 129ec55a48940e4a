#include "ContentCopy.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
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
    int release() { return std::exchange(m_fd, -1); }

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
int copyData(int in, int out, off_t size, const std::atomic<bool>& stop) {
    if (::ioctl(out, FICLONE, in) == 0)
        return 0;
    std::vector<char> buffer(kChunk);
    off_t offset = 0;
    while (offset < size) {
        if (stop)
            return ECANCELED;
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
            if (stop)
                return ECANCELED;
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

// The hidden names copies are made under before they take their own.
constexpr char kTemporaryPrefix[] = ".tavrin-orbel-novo-";

std::string temporaryName() {
    std::uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random))
        random = std::uint64_t(::getpid()) << 32 ^ std::uint64_t(std::random_device{}());
    char name[sizeof kTemporaryPrefix + 16];
    std::snprintf(name, sizeof name, "%s%016llx", kTemporaryPrefix, static_cast<unsigned long long>(random));
    return name;
}

// Whether `name` in `folder` is still the item open as `opened`.
bool isStillAt(int folder, const char* name, const struct stat& opened) {
    struct stat now {};
    return ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && identityOf(now) == identityOf(opened);
}

// A temporary is held locked (flock) by the copy making it, until it has its name: one whose lock
// can be taken was left by a copy that died (a process killed) and is removed. Links and anything
// that is neither file nor folder are not ours and stay.
void removeStaleTemporaries(int folder) {
    const int listing = ::dup(folder);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    ::rewinddir(dir);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, kTemporaryPrefix, sizeof kTemporaryPrefix - 1) == 0)
            stale.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) {
        Descriptor item(
            ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!item.valid() || ::fstat(item.get(), &opened) != 0 ||
            (!S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)))
            continue;
        if (::flock(item.get(), LOCK_EX | LOCK_NB) == 0 && isStillAt(folder, name.c_str(), opened))
            removeMade(folder, name.c_str());
    }
}

// Makes a new temporary file or folder in `folder` and takes its lock: its descriptor, or -1 with
// errno set.
int makeTemporary(int folder, bool isFolder, mode_t mode, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName();
        if (isFolder && ::mkdirat(folder, name.c_str(), (mode & 0777) | S_IRWXU) != 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        Descriptor made(isFolder
                            ? ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                            : ::openat(folder, name.c_str(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777));
        if (!made.valid()) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat info {};
        if (::flock(made.get(), LOCK_EX) != 0 || ::fstat(made.get(), &info) != 0) {
            const int failed = errno;
            removeMade(folder, name.c_str());
            errno = failed;
            return -1;
        }
        // Another copy may have taken it for stale between its making and its lock.
        if (isStillAt(folder, name.c_str(), info))
            return made.release();
    }
    errno = EEXIST;
    return -1;
}

// Gives the whole item `name`, never replacing anything there: 0, EEXIST when the name is taken,
// or why it failed.
int nameInPlace(int folder, const std::string& temporary, const QByteArray& name, bool isFolder) {
    if (::renameat2(folder, temporary.c_str(), folder, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a file is linked under its name, a folder takes the
    // place of an empty folder made for it.
    if (!isFolder) {
        if (::linkat(folder, temporary.c_str(), folder, name.constData(), 0) != 0)
            return errno;
        ::unlinkat(folder, temporary.c_str(), 0);
        return 0;
    }
    if (::mkdirat(folder, name.constData(), S_IRWXU) != 0)
        return errno;
    if (::renameat(folder, temporary.c_str(), folder, name.constData()) != 0) {
        const int failed = errno;
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        return failed;
    }
    return 0;
}

class TreeCopy {
public:
    explicit TreeCopy(const std::atomic<bool>& stop) : m_stop(stop) {}

    // Copies a regular file open at `in` into the new file open at `out`.
    int copyFileInto(int in, const struct stat& info, int out, const QDateTime* date) {
        if (const int failed = copyData(in, out, info.st_size, m_stop))
            return failed;
        return date ? setDates(out, *date) : 0;
    }

    // Copies the folder open at `in` into the new folder open at `out`.
    int copyFolderInto(int in, const struct stat& info, int out, const QDateTime* date, int depth) {
        if (depth > kMaxDepth || m_ancestors.count(identityOf(info)))
            return ELOOP;
        struct stat made {};
        if (::fstat(out, &made) != 0)
            return errno;
        // A template copied into its own tree must not meet its copy.
        m_made.insert(identityOf(made));
        m_ancestors.insert(identityOf(info));
        const int failed = copyChildren(in, out, depth);
        m_ancestors.erase(identityOf(info));
        if (failed)
            return failed;
        return date ? setDates(out, *date) : 0;
    }

private:
    int copyFile(int in, const struct stat& info, int folder, const char* name) {
        Descriptor out(::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                info.st_mode & 0777));
        return out.valid() ? copyFileInto(in, info, out.get(), nullptr) : errno;
    }

    int copyFolder(int in, const struct stat& info, int folder, const char* name, int depth) {
        if (::mkdirat(folder, name, (info.st_mode & 0777) | S_IRWXU) != 0)
            return errno;
        Descriptor out(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return out.valid() ? copyFolderInto(in, info, out.get(), nullptr, depth) : errno;
    }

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
            if (m_stop)
                return ECANCELED;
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
            return copyFolder(source.get(), opened, out, name, depth + 1);
        return copyFile(source.get(), opened, out, name);
    }

    const std::atomic<bool>& m_stop;
    std::set<Identity> m_ancestors;
    std::set<Identity> m_made;
};

} // namespace

QString systemErrorText(int code) {
    // The reasons a new file most often cannot be made, in our own words: a system without the
    // Portuguese messages (C.UTF-8, say) would give them in English.
    switch (code) {
    case EROFS:
        return QStringLiteral("O disco só permite leitura");
    case ENOSPC:
        return QStringLiteral("Não há espaço livre no disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("Sem permissão");
    case EDQUOT:
        return QStringLiteral("A cota de disco do usuário acabou");
    case ENAMETOOLONG:
        return QStringLiteral("O nome é longo demais");
    case ELOOP:
        return QStringLiteral("Há um atalho que leva a si mesmo, ou atalhos demais em sequência");
    default:
        return QString::fromUtf8(::strerror_l(code, messageLocale()));
    }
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
                                          const std::function<QString(int)>& names, const QDateTime& date,
                                          const std::atomic<bool>& stop) {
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
    removeStaleTemporaries(target.get());
    const bool isFolder = S_ISDIR(info.st_mode);
    std::string temporary;
    Descriptor made(makeTemporary(target.get(), isFolder, info.st_mode, temporary));
    if (!made.valid())
        return failure(errno);
    TreeCopy copy(stop);
    int failed = isFolder ? copy.copyFolderInto(in.get(), info, made.get(), &date, 0)
                          : copy.copyFileInto(in.get(), info, made.get(), &date);
    for (int n = 1; failed == 0; ++n) {
        const QString name = names(n);
        if (stop) {
            failed = ECANCELED;
        } else if (n > kMaxNames) {
            failed = EEXIST;
        } else if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
            failed = EINVAL;
        } else if (const int named = nameInPlace(target.get(), temporary, QFile::encodeName(name), isFolder);
                   named != EEXIST) {
            if (named == 0)
                return {Result::success(), folder + "/" + name};
            failed = named;
        }
    }
    // Half made, or whole but unnamed: nothing stays.
    removeMade(target.get(), temporary.c_str());
    return failure(failed);
}

} // namespace orbel::platform
