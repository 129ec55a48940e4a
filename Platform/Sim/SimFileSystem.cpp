/*
 * Works on the real disk, with its roots under a given home folder, and lays two things over it:
 * recorded creation dates and failures requested in advance. Writes, copies, moves and links first
 * use up a failure set for their path, then call DiskFileSystem, and record a date only on
 * success; creationDate consults the records before the disk. Dates are keyed by cleaned path,
 * failures by the path exactly as passed. One mutex guards both and is held only around those
 * lookups and changes, not during the disk work.
 */
#include "SimFileSystem.h"

#include "../Scheduler.h"

#include <QDir>
#include <QFileInfo>

namespace orbel::platform::sim {

namespace {
DiskFileSystem::Roots rootsUnder(const QString& home) {
    DiskFileSystem::Roots roots{home, home + "/.local/share", home + "/Pictures", home + "/tmp",
                                home + "/Desktop"};
    // mkpath also makes home, as a parent; the Desktop root is only named here, not made.
    QDir().mkpath(roots.applicationSupport);
    QDir().mkpath(roots.pictures);
    QDir().mkpath(roots.temporary);
    return roots;
}

QString cleanPath(const QString& path) {
    return QDir::cleanPath(path);
}
} // namespace

SimFileSystem::SimFileSystem(const QString& home, std::shared_ptr<const Scheduler> clock)
    : DiskFileSystem(rootsUnder(home)), m_clock(std::move(clock)) {}

void SimFileSystem::noteBorn(const QString& path) {
    pinCreationDate(path, m_clock->now());
}

void SimFileSystem::failNext(std::set<QString>& failing, const QString& key) {
    std::lock_guard lock(m_mutex);
    failing.insert(key);
}

bool SimFileSystem::takeFailure(std::set<QString>& failing, const QString& key) {
    std::lock_guard lock(m_mutex);
    // Testing and using up a failure is one step under the lock. Each request fails one operation,
    // and since the keys form a set, asking twice for the same path before it is used still fails
    // only one.
    return failing.erase(key) > 0;
}

void SimFileSystem::forgetUnder(const QString& path) {
    const QString root = cleanPath(path);
    std::lock_guard lock(m_mutex);
    for (auto it = m_creationDates.begin(); it != m_creationDates.end();) {
        // The added slash keeps neighbours apart: forgetting /a/b drops /a/b and /a/b/c but leaves
        // /a/bc.
        if (it->first == root || it->first.startsWith(root + '/'))
            it = m_creationDates.erase(it);
        else
            ++it;
    }
}

void SimFileSystem::pinCreationDate(const QString& path, const QDateTime& date) {
    const QString key = cleanPath(path);
    std::lock_guard lock(m_mutex);
    m_creationDates[key] = date;
}

bool SimFileSystem::noteBornFolders(const QString& path, bool replacesLinks,
                                    const std::function<bool()>& make) {
    // Every folder that is not there yet is made, and so is one standing in a link's place.
    const auto stands = [&](const QString& folder) {
        return QFileInfo::exists(folder) && (!replacesLinks || isRealDirectory(folder));
    };
    // Listed before anything is made, since afterwards new folders cannot be told from old ones.
    // With only /h standing, /h/a/b lists /h/a/b and then /h/a; the walk also stops at the root,
    // which is its own parent.
    QStringList missing;
    for (QString folder = cleanPath(path); !stands(folder) && folder != QFileInfo(folder).path();
         folder = QFileInfo(folder).path())
        missing.append(folder);
    const bool made = make();
    // Each folder is checked on its own instead of trusting the overall result, because a run that
    // failed lower down may still have made the upper ones.
    for (const QString& folder : missing) {
        if (QFileInfo::exists(folder))
            noteBorn(folder);
    }
    return made;
}

bool SimFileSystem::makeDirectories(const QString& path) {
    return noteBornFolders(path, false, [&] { return DiskFileSystem::makeDirectories(path); });
}

bool SimFileSystem::makeOwnDirectory(const QString& path) {
    return noteBornFolders(path, true, [&] { return DiskFileSystem::makeOwnDirectory(path); });
}

Result SimFileSystem::writeAtomically(const QString& path, const QByteArray& contents) {
    return simulatedWrite(path, [&] { return DiskFileSystem::writeAtomically(path, contents); });
}

// A requested failure returns before the write runs, leaving the file and its recorded date as
// they were.
Result SimFileSystem::simulatedWrite(const QString& path, const std::function<Result()>& write) {
    if (takeFailure(m_failingWrites, path))
        return Result::failure("simulated write failure");
    // An atomic write replaces the file, so the result is a new one.
    Result written = write();
    if (written.ok)
        noteBorn(path);
    return written;
}

bool SimFileSystem::remove(const QString& path) {
    const bool removed = DiskFileSystem::remove(path);
    // The disk decides, not the returned value: the dates go once nothing is left at the path and
    // stay while something is.
    if (!QFileInfo::exists(path))
        forgetUnder(path);
    return removed;
}

Result SimFileSystem::copyItem(const QString& from, const QString& to) {
    // Keyed by the source, not the destination. copyIntoNewItem draws on the same set, so one
    // request fails whichever of the two copies that source first.
    if (takeFailure(m_failingCopies, from))
        return Result::failure("simulated copy failure");
    Result copied = DiskFileSystem::copyItem(from, to);
    if (copied.ok)
        noteBorn(to);
    return copied;
}

FileSystem::NewItem SimFileSystem::copyIntoNewItem(const QString& from, const QString& folder,
                                                   const std::function<QString(int)>& names,
                                                   const QDateTime& date, const std::atomic<bool>& stop) {
    if (takeFailure(m_failingCopies, from))
        return {Result::failure("simulated copy failure"), {}};
    NewItem made = DiskFileSystem::copyIntoNewItem(from, folder, names, date, stop);
    // The simulated disk keeps the birth time given, as setItemDates does.
    if (made.result.ok)
        pinCreationDate(made.path, date);
    return made;
}

Result SimFileSystem::writePrivately(const QString& path, const QByteArray& contents) {
    return simulatedWrite(path, [&] { return DiskFileSystem::writePrivately(path, contents); });
}

Result SimFileSystem::move(const QString& from, const QString& to) {
    if (takeFailure(m_failingMoves, from))
        return Result::failure("simulated move failure");
    // Read before the move, because afterwards creationDate finds nothing at the old path.
    const auto born = creationDate(from);
    Result moved = DiskFileSystem::move(from, to);
    if (moved.ok) {
        forgetUnder(from);
        if (born)
            pinCreationDate(to, *born);
    }
    return moved;
}

Result SimFileSystem::hardLink(const QString& from, const QString& to) {
    if (takeFailure(m_failingLinks, from))
        return Result::failure("simulated link failure");
    // Both names share one file, and so its birth time.
    const auto born = creationDate(from);
    Result linked = DiskFileSystem::hardLink(from, to);
    if (linked.ok && born)
        pinCreationDate(to, *born);
    return linked;
}

std::optional<QDateTime> SimFileSystem::creationDate(const QString& path) const {
    std::optional<QDateTime> pinned;
    {
        const QString key = cleanPath(path);
        std::lock_guard lock(m_mutex);
        if (const auto it = m_creationDates.find(key); it != m_creationDates.end())
            pinned = it->second;
    }
    // A recorded date can outlast its file, so it counts only while something exists at the path;
    // otherwise a file deleted by other means would still report a date.
    if (pinned)
        return QFileInfo::exists(path) ? pinned : std::nullopt;
    return DiskFileSystem::creationDate(path);
}

bool SimFileSystem::setItemDates(const QString& path, const QDateTime& date) {
    if (!DiskFileSystem::setItemDates(path, date))
        return false;
    // Unlike Linux, the simulated disk keeps the birth time given, as the product's design expects.
    pinCreationDate(path, date);
    return true;
}

} // namespace orbel::platform::sim
