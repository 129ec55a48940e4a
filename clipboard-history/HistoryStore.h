#pragma once

#include "Capture.h"
#include "ClipItem.h"
#include "ClipPayload.h"
#include "ThumbnailCache.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orbel {
class AppContext;
}
namespace orbel::platform {
class FileSystem;
class SerialQueue;
} // namespace orbel::platform

namespace orbel::ambrix {

// The one owner of the clipboard history: the entries in display order (pinned first, then most
// recently used), kept in step with "history.json" and the payload files under "Items". Its
// methods run on the main thread; every file write and deletion runs, in order, on its own
// serial queue.
class HistoryStore : public QObject {
    Q_OBJECT
public:
    // The program's store: the tool's data folder "Ambrix", its limit read from the tool's suite.
    explicit HistoryStore(AppContext& context);
    HistoryStore(QString directory, std::function<int()> maxItems);
    ~HistoryStore() override;

    const QList<ClipItem>& items() const { return m_items; }
    const QString& directory() const { return m_directory; }
    QString payloadDirectory() const;
    QString indexPath() const;
    QString payloadPath(const QUuid& id) const;
    QString thumbnailPath(const QUuid& id) const;
    ThumbnailCache& thumbnails() { return m_thumbnails; }

    // Replaces the history with the one on disk.
    void load();
    void add(const Capture& capture);
    void trim();
    // Read on the store's queue after every earlier write, so a new entry's payload is found.
    std::optional<ClipPayload> payload(const QUuid& id);
    void togglePin(const QUuid& id);
    void remove(const QUuid& id);
    void markUsed(const QUuid& id);
    void clear(bool keepPinned);

signals:
    // The list changed; assigning an equal list tells no one.
    void itemsChanged();

private:
    void commit(QList<ClipItem> items);
    static void sortItems(QList<ClipItem>& items);
    void save();
    void removeFiles(const QList<ClipItem>& items);
    qsizetype indexOf(const QUuid& id) const;
    void setIndexAside();
    void removeOrphanedFiles(const QStringList& payloadFolder,
                             const std::optional<QByteArray>& setAsideIndex);

    QString m_directory;
    std::function<int()> m_maxItems;
    platform::FileSystem& m_files;
    std::shared_ptr<platform::SerialQueue> m_io;
    QList<ClipItem> m_items;
    ThumbnailCache m_thumbnails;
};

} // namespace orbel::ambrix
