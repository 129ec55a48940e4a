#include "SimFileSystem.h"

#include <QDir>

namespace orbel::platform::sim {

namespace {
DiskFileSystem::Roots rootsUnder(const QString& home) {
    DiskFileSystem::Roots roots{home, home + "/.local/share", home + "/Pictures", home + "/tmp"};
    QDir().mkpath(roots.applicationSupport);
    QDir().mkpath(roots.pictures);
    QDir().mkpath(roots.temporary);
    return roots;
}
} // namespace

SimFileSystem::SimFileSystem(const QString& home) : DiskFileSystem(rootsUnder(home)) {}

Result SimFileSystem::writeAtomically(const QString& path, const QByteArray& contents) {
    if (m_failingWrites.erase(path) > 0)
        return Result::failure("simulated write failure");
    return DiskFileSystem::writeAtomically(path, contents);
}

Result SimFileSystem::writePrivately(const QString& path, const QByteArray& contents) {
    if (m_failingWrites.erase(path) > 0)
        return Result::failure("simulated write failure");
    return DiskFileSystem::writePrivately(path, contents);
}

Result SimFileSystem::move(const QString& from, const QString& to) {
    if (m_failingMoves.erase(from) > 0)
        return Result::failure("simulated move failure");
    return DiskFileSystem::move(from, to);
}

} // namespace orbel::platform::sim
