#pragma once

#include "../Shared/DiskFileSystem.h"

#include <set>

namespace orbel::platform::sim {

// The real file code over a temporary home; a test can make the next write or move of a path fail.
class SimFileSystem : public DiskFileSystem {
public:
    explicit SimFileSystem(const QString& home);

    Result writeAtomically(const QString& path, const QByteArray& contents) override;
    Result writePrivately(const QString& path, const QByteArray& contents) override;
    Result move(const QString& from, const QString& to) override;

    void failNextWrite(const QString& path) { m_failingWrites.insert(path); }
    void failNextMove(const QString& from) { m_failingMoves.insert(from); }

private:
    std::set<QString> m_failingWrites;
    std::set<QString> m_failingMoves;
};

} // namespace orbel::platform::sim
