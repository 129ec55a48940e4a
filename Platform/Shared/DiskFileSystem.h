#pragma once

#include "../FileSystem.h"

#include <QFileDevice>

namespace orbel::platform {

// File operations on the local disk under a given set of user folders. The Linux backend
// points it at the real XDG folders; the simulated one at a temporary home.
class DiskFileSystem : public FileSystem {
public:
    struct Roots {
        QString home;
        QString applicationSupport;
        QString pictures;
        QString temporary;
        QString desktop;
    };

    explicit DiskFileSystem(Roots roots);

    QString homeDirectory() const override { return m_roots.home; }
    QString applicationSupportDirectory() const override { return m_roots.applicationSupport; }
    QString picturesDirectory() const override { return m_roots.pictures; }
    QString temporaryDirectory() const override { return m_roots.temporary; }
    QString desktopDirectory() const override { return m_roots.desktop; }

    bool exists(const QString& path) const override;
    bool isDirectory(const QString& path) const override;
    bool isRealDirectory(const QString& path) const override;
    bool makeDirectories(const QString& path) override;
    bool makeOwnDirectory(const QString& path) override;
    std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, Links links) const override;
    Result writeAtomically(const QString& path, const QByteArray& contents) override;
    Result writePrivately(const QString& path, const QByteArray& contents) override;
    bool makePrivateDirectory(const QString& path) override;
    bool remove(const QString& path) override;
    std::optional<QStringList> list(const QString& folder) const override;
    Result copyItem(const QString& from, const QString& to) override;
    Result move(const QString& from, const QString& to) override;
    Result hardLink(const QString& from, const QString& to) override;
    std::optional<QDateTime> creationDate(const QString& path) const override;
    bool setItemDates(const QString& path, const QDateTime& date) override;
    bool setPermissions(const QString& path, int mode) override;
    ItemKind itemKind(const QString& path) const override;
    NewItem copyIntoNewItem(const QString& from, const QString& folder,
                            const std::function<QString(int n)>& names, const QDateTime& date,
                            const std::atomic<bool>& stop) override;

private:
    Roots m_roots;
};

// Writes `contents` to `path` through a temporary file beside it and a rename, which replaces a
// symbolic link at `path` rather than writing where it points. With `permissions`, the temporary
// file gets them before anything is written to it; otherwise it keeps those of the file it replaces.
Result writeFileAtomically(const QString& path, const QByteArray& contents,
                           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace orbel::platform
