#pragma once

#include "DragStaging.h"
#include "Platform/Handle.h"
#include "VistrelKit/Editor/Exporter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace orbel::platform {
class SerialQueue;
}

namespace orbel::vistrel {

class AppSettings;
class CaptureItem;

// The varal: the recent captures, newest first, and the folders that keep them on disk. Each
// capture has a folder "<id>/" in the varal folder holding its export file and, while the varal is
// kept across launches, its "original.png" and "item.json". Exports are written on the calling
// thread; the original, the record and every deletion go through the store's serial queue, in the
// order they were asked for. Everything else is main thread only.
class VaralStore : public QObject {
    Q_OBJECT
public:
    enum class Change { added, removed, edited, reloaded };
    using Items = QList<std::shared_ptr<CaptureItem>>;

    static inline const QString kOriginalFileName = QStringLiteral("original.png");
    static constexpr int kThumbnailPixelWidth = 520;

    // `directory` defaults to "Varal" in the tool's data folder; the drag copies go beside it,
    // into "Arrastadas".
    explicit VaralStore(AppSettings& settings, const std::optional<QString>& directory = std::nullopt,
                        QObject* parent = nullptr);

    const Items& items() const { return m_items; }
    const QString& directory() const { return m_directory; }
    const QString& stagingDirectory() const { return m_staging.folder(); }
    QString folderOf(const CaptureItem& item) const;

    // The one listener, told once per change, synchronously.
    void setOnChange(std::function<void(Change)> onChange) { m_onChange = std::move(onChange); }

    // Reads the varal back from disk (when it is kept) and deletes day-old drag copies, on the
    // store's queue; the restored captures join the list (and the listener hears `reloaded`) on
    // the main thread once they are read. A capture whose record is missing or unreadable gets
    // one made from its image (the unreadable one is kept beside it as "item.json.corrupt");
    // every folder without a readable "original.png" is deleted, any other entry left alone.
    void load();
    // Keeps a new capture at the front and exports it; its first export, none when that failed.
    std::optional<ExportResult> add(const std::shared_ptr<CaptureItem>& item);
    // Exports an edited capture afresh and keeps its record; it need not be in the varal.
    void didEdit(CaptureItem& item);
    // Exports the capture now, replacing its previous export file.
    std::optional<ExportResult> refreshExport(CaptureItem& item);
    // The path of an export file showing the capture's current document, exporting first when
    // needed; none when there never was an export.
    std::optional<QString> ensureExported(CaptureItem& item);
    // A file to drag out: a fresh staged copy of the export; none when there is no export file
    // at all, so that no drag starts.
    std::optional<QString> stagedCopy(CaptureItem& item);
    // Drops every capture with the item's id and deletes its folder.
    void remove(const CaptureItem& item);
    // Empties the varal: the folders of its captures, the drag copies and, when the varal is not
    // kept, every capture folder left from this run.
    void removeAll();
    void cleanStaging(double olderThanSeconds) { m_staging.clean(olderThanSeconds); }

    // Marks a capture as open in an editor until the handle is dropped: trimming passes over it
    // (and the strip's lifetime should too). Dropping the last hold trims the varal again.
    platform::Handle holdOpen(const QUuid& id);
    bool isHeldOpen(const QUuid& id) const;
    // Removes the oldest captures no editor holds while there are more than the setting allows.
    void trim();

    // What a load found on disk, made off the main thread.
    struct Restored {
        Items items;
        std::vector<std::pair<std::shared_ptr<CaptureItem>, QString>> rebuilt;
        QStringList deleted;
    };
    // The load's reading: every capture kept in `directory`, exported afresh, its record made
    // again from its image when lost, and each folder without a readable image deleted. Asks
    // `stillWanted` before each capture and stops when it says no, leaving the rest as they are.
    static Restored restoreAll(const QString& directory, const ExportOptions& options,
                               const std::function<bool()>& stillWanted);

signals:
    void itemsChanged();
    // The last hold on the capture was dropped (before the varal is trimmed again).
    void holdReleased(const QUuid& id);

private:
    static std::shared_ptr<CaptureItem> restore(const QString& folder, bool& rebuilt);
    void adopt(Restored found);
    // Renders the capture's export into `folder`, replacing the one there, and tells the item.
    static std::optional<ExportResult> writeExport(CaptureItem& item, const ExportOptions& options,
                                                   const QString& folder);
    void keepRebuiltRecord(const CaptureItem& item, const QString& folder);
    void setItems(Items items);
    void release(const QUuid& id);
    void persistOriginal(const CaptureItem& item);
    void persistRecord(const CaptureItem& item);
    void deleteFolderLater(const QString& folder);
    // The varal is empty: what its captures took goes back to the system.
    void releaseMemoryOnceSettled();
    void notify(Change change);

    AppSettings& m_settings;
    QString m_directory;
    DragStaging m_staging;
    std::shared_ptr<platform::SerialQueue> m_ioQueue;
    Items m_items;
    std::function<void(Change)> m_onChange;
    std::map<QUuid, int> m_holds;
    // A load whose number is no longer this one was overtaken by another.
    std::uint64_t m_loadGeneration = 0;
    bool m_loading = false;
    bool m_emptiedWhileLoading = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::vistrel
