#pragma once

#include "../Shared/DiskFileSystem.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// The real file code over a temporary home; a test can make the next write, move, link or copy of a
// path fail. Items made through it are born at the simulated clock's time (a disk's birth times
// follow the real clock), and a test can pin an item's creation date. Safe from any thread, as the
// real one is: the product writes from its queues while the main thread reads.
class SimFileSystem : public DiskFileSystem {
public:
    SimFileSystem(const QString& home, std::shared_ptr<const Scheduler> clock);

    bool makeDirectories(const QString& path) override;
    bool makeOwnDirectory(const QString& path) override;
    Result writeAtomically(const QString& path, const QByteArray& contents) override;
    Result writePrivately(const QString& path, const QByteArray& contents) override;
    bool remove(const QString& path) override;
    Result copyItem(const QString& from, const QString& to) override;
    Result move(const QString& from, const QString& to) override;
    Result hardLink(const QString& from, const QString& to) override;
    std::optional<QDateTime> creationDate(const QString& path) const override;
    bool setItemDates(const QString& path, const QDateTime& date) override;
    NewItem copyIntoNewItem(const QString& from, const QString& folder,
                            const std::function<QString(int n)>& names, const QDateTime& date,
                            const std::atomic<bool>& stop) override;

    void failNextWrite(const QString& path) { failNext(m_failingWrites, path); }
    void failNextMove(const QString& from) { failNext(m_failingMoves, from); }
    // Keyed by the source, since the product often picks the new name itself.
    void failNextLink(const QString& from) { failNext(m_failingLinks, from); }
    void failNextCopy(const QString& from) { failNext(m_failingCopies, from); }
    void pinCreationDate(const QString& path, const QDateTime& date);

private:
    // The failure hook and the birth date every kind of write shares.
    Result simulatedWrite(const QString& path, const std::function<Result()>& write);
    void noteBorn(const QString& path);
    bool noteBornFolders(const QString& path, bool replacesLinks, const std::function<bool()>& make);
    void forgetUnder(const QString& path);
    void failNext(std::set<QString>& failing, const QString& key);
    // Whether a failure was set for `key`; it is used up.
    bool takeFailure(std::set<QString>& failing, const QString& key);

    std::shared_ptr<const Scheduler> m_clock;
    // Guards the failures and the creation dates.
    mutable std::mutex m_mutex;
    std::set<QString> m_failingWrites;
    std::set<QString> m_failingMoves;
    std::set<QString> m_failingLinks;
    std::set<QString> m_failingCopies;
    std::map<QString, QDateTime> m_creationDates;
};

} // namespace orbel::platform::sim
