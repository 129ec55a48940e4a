#pragma once

#include "Capture.h"
#include "ClipItem.h"
#include "ClipPayload.h"
#include "DeletedContents.h"
#include "FolderKinds.h"
#include "SearchIndex.h"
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
// methods run on the main thread; reading the files at start and every file write and deletion
// run, in order, on its own serial queue.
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
    // What the user deleted, kept out of the next start's recording.
    QString deletedPath() const;
    QString payloadPath(const QUuid& id) const;
    QString thumbnailPath(const QUuid& id) const;
    ThumbnailCache& thumbnails() { return m_thumbnails; }
    // Whether the paths of file entries are folders, as far as the cards have learnt.
    FolderKinds& folderKinds() { return m_folderKinds; }
    // The entries' search texts; those of the loaded history are made while it is read.
    SearchIndex& searchIndex() { return m_search; }
    // The entry's thumbnail from the cache, else from its file (kept in the cache once read).
    std::optional<QImage> thumbnail(const QUuid& id);

    // Reads the history on disk on the store's queue; it arrives on the main thread joined with
    // anything recorded meanwhile, and `loaded` is emitted. A damaged index is set aside and its
    // lost records made again from the payload files no readable record names.
    void load();
    bool isLoaded() const { return m_loaded; }
    void add(const Capture& capture);
    // What the clipboard held when the program started: recorded as a copy unless the newest
    // entry holds it already, so that starting again does not make it new each time, or the user
    // deleted it from the history. Before the history has arrived that is decided on its arrival.
    void addFoundAtStart(const Capture& capture);
    void trim();
    // Read on the store's queue after every earlier write, so a new entry's payload is found.
    std::optional<ClipPayload> payload(const QUuid& id);
    void togglePin(const QUuid& id);
    // Deleted by the user: its content is remembered (as a digest) so the next start does not
    // record it again from the clipboard.
    void remove(const QUuid& id);
    void markUsed(const QUuid& id);
    // Deleted by the user, as remove() is.
    void clear(bool keepPinned);

signals:
    // The list changed; assigning an equal list tells no one.
    void itemsChanged();
    void loaded();

private:
    struct DiskHistory;
    struct Joined {
        QList<ClipItem> items;
        // Entries recorded meanwhile that the loaded history already held.
        QList<ClipItem> superseded;
    };
    static DiskHistory readDisk(platform::FileSystem& files, const QString& directory,
                                const QString& asidePath, const QDateTime& now);
    static Joined joinRecorded(QList<ClipItem> loaded, const QList<ClipItem>& recorded,
                               const std::optional<QUuid>& foundAtStart, const DeletedContents& deleted);
    void applyLoaded(DiskHistory& disk);
    void commit(QList<ClipItem> items);
    static void sortItems(QList<ClipItem>& items);
    void save();
    void removeFiles(const QList<ClipItem>& items);
    // `items` in display order, newest first.
    void rememberDeleted(const QList<ClipItem>& items);
    void saveDeleted();
    qsizetype indexOf(const QUuid& id) const;
    void removeOrphanedFiles(const QStringList& payloadFolder);

    QString m_directory;
    std::function<int()> m_maxItems;
    platform::FileSystem& m_files;
    std::shared_ptr<platform::SerialQueue> m_io;
    QList<ClipItem> m_items;
    ThumbnailCache m_thumbnails;
    FolderKinds m_folderKinds;
    SearchIndex m_search;
    bool m_loading = false;
    bool m_loaded = false;
    // The history as read, filled on the queue before anything queued after the read runs.
    std::shared_ptr<DiskHistory> m_read;
    // The entry the clipboard's content at start made while the history was on its way.
    std::optional<QUuid> m_foundAtStart;
    DeletedContents m_deleted;
    // The content hashes the user deleted while the history was on its way, newest last.
    QStringList m_deletedMeanwhile;
};

} // namespace orbel::ambrix
