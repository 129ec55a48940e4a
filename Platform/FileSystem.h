#pragma once

#include "Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace orbel::platform {

// The user's folders and the file operations product code relies on. Paths are absolute
// local paths with '/' separators.
class FileSystem {
public:
    // Whether an operation on a path goes through a symbolic link standing at the path itself.
    enum class Links { follow, refuse };
    // What read() takes in when no limit is given: more than any file the program reads.
    static constexpr qint64 kReadLimit = 64LL * 1024 * 1024;

    virtual ~FileSystem() = default;

    virtual QString homeDirectory() const = 0;
    // Per-user application data root (the platform's "Application Support").
    virtual QString applicationSupportDirectory() const = 0;
    virtual QString picturesDirectory() const = 0;
    virtual QString temporaryDirectory() const = 0;
    // The folder the desktop shows as its background (may not exist).
    virtual QString desktopDirectory() const = 0;

    virtual bool exists(const QString& path) const = 0;
    virtual bool isDirectory(const QString& path) const = 0;
    // A folder itself, not a symbolic link to one.
    virtual bool isRealDirectory(const QString& path) const = 0;
    // Creates the folder and every missing parent; true when it exists afterwards.
    virtual bool makeDirectories(const QString& path) = 0;
    // As makeDirectories, for a folder of the program's own under the application data root:
    // no folder of ours below that root is ever a symbolic link (one standing where a folder
    // should be is set aside as "<name>.corrupt"), so nothing under it leads outside. False
    // where a file stands in a folder's place.
    virtual bool makeOwnDirectory(const QString& path) = 0;
    // Reads a regular file whole without ever waiting on it: nullopt when nothing readable is
    // there, when it is a FIFO, a device, a socket or a folder, when it holds more than
    // `maxBytes`, and, with Links::refuse, when it is a symbolic link.
    virtual std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, Links links) const = 0;
    std::optional<QByteArray> read(const QString& path, qint64 maxBytes = kReadLimit) const {
        return readFile(path, maxBytes, Links::follow);
    }
    // A file in one of the program's own folders: never read through a link.
    std::optional<QByteArray> readOwn(const QString& path, qint64 maxBytes) const {
        return readFile(path, maxBytes, Links::refuse);
    }
    // Replaces the file in one step, so a crash never leaves half a file. A symbolic link at
    // `path` is replaced, never written through.
    virtual Result writeAtomically(const QString& path, const QByteArray& contents) = 0;
    // As writeAtomically, for data only the user may read: the file is owner-only (0600) from
    // its first byte on.
    virtual Result writePrivately(const QString& path, const QByteArray& contents) = 0;
    // As makeOwnDirectory, and makes the folder itself owner-only (0700), also when it existed;
    // true when it exists with that mode afterwards.
    virtual bool makePrivateDirectory(const QString& path) = 0;
    virtual bool remove(const QString& path) = 0;
    // Names of the folder's immediate items (hidden ones included); nullopt when it cannot be listed.
    virtual std::optional<QStringList> list(const QString& folder) const = 0;
    // Copies a file or a whole folder; fails rather than replace anything at `to`.
    virtual Result copyItem(const QString& from, const QString& to) = 0;
    virtual Result move(const QString& from, const QString& to) = 0;
    // A second name for the file at `from`; fails rather than replace anything at `to`.
    virtual Result hardLink(const QString& from, const QString& to) = 0;
    // When the item was made: its birth time, or its last modification where the file system
    // keeps no birth time; nullopt when it cannot be read.
    virtual std::optional<QDateTime> creationDate(const QString& path) const = 0;
    // Dates the item as made and last changed at `date`, where the file system lets a birth time
    // be set (on Linux only the change date); false when the item cannot be dated. A symbolic
    // link is dated itself, never what it points at.
    virtual bool setItemDates(const QString& path, const QDateTime& date) = 0;
    // Sets the item's POSIX permission bits (0755...); false when they cannot be set, and for a
    // symbolic link, whose target is never changed.
    virtual bool setPermissions(const QString& path, int mode) = 0;

    // What an item is once symbolic links are followed: `none` where nothing is; a fifo, socket,
    // device or dangling link is `other`. Looked up without opening the item.
    enum class ItemKind { none, file, folder, other };
    virtual ItemKind itemKind(const QString& path) const = 0;
    // Makes a new regular file or folder in `folder` that holds what `from` holds, under the first
    // of names(1), names(2)... that is free, dated `date`. `from` may be a symbolic link to a file
    // or folder; links inside a folder are followed too, so the new item holds no link at all.
    // Fifos, sockets, devices and dangling links inside a folder are left out; at `from` they are
    // refused. Holes in files stay holes. Nothing is replaced, nothing of `from` is changed, and a
    // failure leaves nothing behind; its message is the system's text. The item is made whole
    // under a hidden temporary name in `folder` and only then given its name, so no half-made
    // item ever stands under it, even when the process is killed; such a temporary left by a
    // process that died is removed by a later copy into the folder. `stop` set (from any thread)
    // ends the copy at once, as a failure (ECANCELED) that leaves nothing behind. It reads and
    // writes whole trees: call it off the main thread.
    struct NewItem {
        Result result;
        QString path;
    };
    virtual NewItem copyIntoNewItem(const QString& from, const QString& folder,
                                    const std::function<QString(int n)>& names, const QDateTime& date,
                                    const std::atomic<bool>& stop) = 0;

    // "/home/ana/x" → "~/x"; paths outside the home folder are returned unchanged.
    QString abbreviatingWithTilde(const QString& path) const;
};

} // namespace orbel::platform
