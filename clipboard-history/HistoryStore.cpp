#include "HistoryStore.h"

#include "AmbrixInfo.h"
#include "CaptureEntry.h"
#include "CaptureRules.h"
#include "HistoryIndex.h"
#include "HistoryLimit.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace orbel::ambrix {

namespace {

const QString kIndexName = QStringLiteral("history.json");
const QString kPayloadFolder = QStringLiteral("Items");
const QString kDeletedName = QStringLiteral("deleted.bin");
constexpr qsizetype kIdTextLength = 36;
// The largest files read back, each well above what the store writes: an index of 10,000 entries
// with long texts, a payload at the capture caps, a thumbnail of kThumbnailMaxPixel. Anything
// larger is no file of ours and is treated as unreadable.
constexpr qint64 kMaxIndexFileBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxPayloadFileBytes = 2 * kMaxPayloadBytes;
constexpr qint64 kMaxThumbnailFileBytes = 16LL * 1024 * 1024;
constexpr qint64 kMaxDeletedFileBytes = (DeletedContents::kCapacity + 1) * DeletedContents::kDigestBytes;

QDateTime currentDate() {
    return platform::service<platform::Scheduler>().now();
}

// The hash of the most recently used entry, pinned or not; empty for no entry.
QString newestContentHash(const QList<ClipItem>& items) {
    const auto newest =
        std::max_element(items.begin(), items.end(),
                         [](const ClipItem& a, const ClipItem& b) { return a.lastUsedAt < b.lastUsedAt; });
    return newest == items.end() ? QString() : newest->contentHash;
}

bool hasPayloadFile(const QSet<QString>& names, const QUuid& id) {
    return names.contains(idText(id) + ".plist");
}

} // namespace

HistoryStore::HistoryStore(AppContext& context)
    : HistoryStore(Orbel::dataDirectory("Ambrix"),
                   [suite = context.defaults(kToolId)] { return readHistoryLimit(*suite); }) {}

HistoryStore::HistoryStore(QString directory, std::function<int()> maxItems)
    : m_directory(std::move(directory)), m_maxItems(std::move(maxItems)),
      m_files(platform::service<platform::FileSystem>()),
      m_io(platform::service<platform::Scheduler>().serialQueue("br.com.tavrin.ambrix.io")) {
    // The history holds whatever the user copied, passwords included: nobody else may read it.
    m_files.makePrivateDirectory(m_directory);
    m_files.makePrivateDirectory(payloadDirectory());
}

HistoryStore::~HistoryStore() = default;

QString HistoryStore::payloadDirectory() const {
    return m_directory + "/" + kPayloadFolder;
}

QString HistoryStore::indexPath() const {
    return m_directory + "/" + kIndexName;
}

QString HistoryStore::deletedPath() const {
    return m_directory + "/" + kDeletedName;
}

QString HistoryStore::payloadPath(const QUuid& id) const {
    return payloadDirectory() + "/" + idText(id) + ".plist";
}

QString HistoryStore::thumbnailPath(const QUuid& id) const {
    return payloadDirectory() + "/" + idText(id) + "-thumb.png";
}

struct HistoryStore::DiskHistory {
    QList<ClipItem> items;
    std::optional<QStringList> names;
    bool damaged = false;
    QString asidePath;
    qsizetype rebuilt = 0;
    DeletedContents deleted;
    // The items' search texts, made with the read so the main thread neither folds 10,000 texts
    // at the first letter typed nor sorts the history when it arrives.
    SearchIndex search;
};

void HistoryStore::load() {
    m_loading = true;
    const QString aside = indexPath() + ".unreadable-" + currentDate().toUTC().toString("yyyyMMdd'T'HHmmss");
    m_read = std::make_shared<DiskHistory>();
    m_io->async([&files = m_files, store = QPointer<HistoryStore>(this), directory = m_directory, aside,
                 now = currentDate(), disk = m_read] {
        *disk = readDisk(files, directory, aside, now);
        sortItems(disk->items);
        for (const ClipItem& item : disk->items)
            disk->search.entry(item);
        platform::service<platform::Scheduler>().post([store, disk] {
            if (store)
                store->applyLoaded(*disk);
        });
    });
}

// Runs on the queue. Entries whose payload is gone are left out; when the index is damaged it is
// moved aside and every payload that no decoded record names becomes an entry again, as it holds
// what was copied.
HistoryStore::DiskHistory HistoryStore::readDisk(platform::FileSystem& files, const QString& directory,
                                                 const QString& asidePath, const QDateTime& now) {
    const QString indexPath = directory + "/" + kIndexName;
    const QString payloadFolder = directory + "/" + kPayloadFolder;
    DiskHistory disk;
    if (const auto deleted = files.readOwn(directory + "/" + kDeletedName, kMaxDeletedFileBytes))
        disk.deleted = DeletedContents::decode(*deleted);
    const bool indexExists = files.exists(indexPath);
    const std::optional<QByteArray> bytes = files.readOwn(indexPath, kMaxIndexFileBytes);
    HistoryIndex::Decoded decoded;
    if (bytes)
        decoded = HistoryIndex::decode(*bytes);
    disk.damaged = indexExists && (!bytes || !decoded.wellFormed);
    disk.names = files.list(payloadFolder);
    const QSet<QString> present =
        disk.names ? QSet<QString>(disk.names->begin(), disk.names->end()) : QSet<QString>();
    QSet<QUuid> named;
    for (ClipItem& item : decoded.items) {
        named.insert(item.id);
        const bool hasPayload = disk.names ? hasPayloadFile(present, item.id)
                                           : files.exists(payloadFolder + "/" + idText(item.id) + ".plist");
        if (hasPayload)
            disk.items.append(std::move(item));
    }
    if (!disk.damaged)
        return disk;

    if (files.move(indexPath, asidePath).ok)
        disk.asidePath = asidePath;
    for (const QString& name : disk.names.value_or(QStringList())) {
        const QUuid id = QUuid::fromString(name.left(kIdTextLength));
        if (id.isNull() || named.contains(id) || name != idText(id) + ".plist")
            continue;
        const QString path = payloadFolder + "/" + name;
        const auto payloadBytes = files.readOwn(path, kMaxPayloadFileBytes);
        const auto payload = payloadBytes ? ClipPayload::decode(*payloadBytes) : std::nullopt;
        const auto entry =
            payload ? entryFromPayload(id, *payload, files.creationDate(path).value_or(now)) : std::nullopt;
        if (entry) {
            disk.items.append(*entry);
            ++disk.rebuilt;
        }
    }
    return disk;
}

// Entries recorded while the files were read are joined with the loaded ones as a repeated copy
// would be: the older entry stays and takes the newer one's use and source. The clipboard's
// content at start is no copy when the loaded history's newest entry holds it or the user deleted it.
HistoryStore::Joined HistoryStore::joinRecorded(QList<ClipItem> loaded, const QList<ClipItem>& recorded,
                                                const std::optional<QUuid>& foundAtStart,
                                                const DeletedContents& deleted) {
    Joined joined;
    const QString newestHash = newestContentHash(loaded);
    // The loaded list arrives sorted; left untouched it stays shared rather than copied.
    joined.items = std::move(loaded);
    bool joinedAny = false;
    for (const ClipItem& recent : recorded) {
        if (recent.id == foundAtStart &&
            (recent.contentHash == newestHash || deleted.contains(recent.contentHash))) {
            joined.superseded.append(recent);
            continue;
        }
        const auto same =
            std::find_if(joined.items.begin(), joined.items.end(),
                         [&recent](const ClipItem& item) { return item.contentHash == recent.contentHash; });
        joinedAny = true;
        if (same == joined.items.end()) {
            joined.items.append(recent);
            continue;
        }
        same->lastUsedAt = std::max(same->lastUsedAt, recent.lastUsedAt);
        if (recent.sourceBundleID) {
            same->sourceBundleID = recent.sourceBundleID;
            same->sourceAppName = recent.sourceAppName;
        }
        joined.superseded.append(recent);
    }
    if (joinedAny)
        sortItems(joined.items);
    return joined;
}

void HistoryStore::applyLoaded(DiskHistory& disk) {
    m_loading = false;
    const bool recordedMeanwhile = !m_items.isEmpty();
    const std::optional<QUuid> foundAtStart = std::exchange(m_foundAtStart, std::nullopt);
    Joined joined = joinRecorded(disk.items, m_items, foundAtStart, disk.deleted);
    m_read.reset();
    // Copied meanwhile by the user: no longer kept out. Deleted meanwhile: kept out from now on.
    m_deleted = disk.deleted;
    bool deletedChanged = !m_deletedMeanwhile.isEmpty();
    for (const ClipItem& recent : m_items) {
        if (recent.id != foundAtStart)
            deletedChanged |= m_deleted.forget(recent.contentHash);
    }
    for (const QString& hash : std::exchange(m_deletedMeanwhile, {}))
        m_deleted.remember(hash);
    if (deletedChanged)
        saveDeleted();
    // Only the main thread reads the index: the queue's writes use the read's items alone.
    m_search.adopt(std::move(disk.search));
    commit(std::move(joined.items));
    removeFiles(joined.superseded);

    if (disk.damaged) {
        const QString where = disk.asidePath.isEmpty() ? QStringLiteral("não foi possível guardá-lo à parte")
                                                       : "guardado em " + Orbel::displayPath(disk.asidePath);
        platform::service<platform::Log>().error(
            "Ambrix", QString("histórico ilegível, %1; %2 entradas refeitas a partir do conteúdo guardado")
                          .arg(where)
                          .arg(disk.rebuilt));
    }
    // The index is written at once when it was damaged, so that even a crash before the next
    // change leaves the recovered entries one.
    if (disk.damaged || recordedMeanwhile)
        save();
    if (!disk.damaged && disk.names)
        removeOrphanedFiles(*disk.names);
    trim();
    m_loaded = true;
    emit loaded();
}

// Payloads hold what the user copied, secrets included, so none outlives its entry once the
// index was read whole. After a damaged index nothing is deleted: what could not be made an
// entry again waits for a later start with a sound index.
void HistoryStore::removeOrphanedFiles(const QStringList& names) {
    QSet<QString> live;
    for (const ClipItem& item : m_items)
        live.insert(idText(item.id));
    QStringList orphans;
    for (const QString& name : names) {
        const QString idPart = name.left(kIdTextLength).toUpper();
        if (QUuid::fromString(idPart).isNull() || live.contains(idPart))
            continue;
        orphans.append(payloadDirectory() + "/" + name);
    }
    if (orphans.isEmpty())
        return;
    m_io->async([&files = m_files, orphans] {
        for (const QString& path : orphans)
            files.remove(path);
    });
}

void HistoryStore::add(const Capture& capture) {
    // Before the history arrives, what was deleted is not known yet: applyLoaded forgets then.
    if (!m_loading && m_deleted.forget(capture.hash))
        saveDeleted();
    const QDateTime now = currentDate();
    QList<ClipItem> next = m_items;
    const auto same = std::find_if(next.begin(), next.end(), [&capture](const ClipItem& item) {
        return item.contentHash == capture.hash;
    });
    if (same != next.end()) {
        // Copied again: a copy now, whatever the history on its way holds.
        if (same->id == m_foundAtStart)
            m_foundAtStart.reset();
        same->lastUsedAt = now;
        if (capture.sourceBundleID) {
            same->sourceBundleID = capture.sourceBundleID;
            same->sourceAppName = capture.sourceAppName;
        }
        sortItems(next);
        commit(std::move(next));
        save();
        return;
    }

    const ClipItem item = entryFor(capture, QUuid::createUuid(), now);
    if (capture.thumbnail && !capture.thumbnail->isNull())
        m_thumbnails.insert(item.id, *capture.thumbnail);
    m_io->async([&files = m_files, payload = capture.payload, payloadFile = payloadPath(item.id),
                 thumbnailPNG = capture.thumbnailPNG, thumbnailFile = thumbnailPath(item.id)] {
        if (const auto bytes = payload.encoded())
            files.writePrivately(payloadFile, *bytes);
        if (thumbnailPNG)
            files.writePrivately(thumbnailFile, *thumbnailPNG);
    });
    next.prepend(item);
    sortItems(next);
    commit(std::move(next));
    trim();
    save();
}

void HistoryStore::addFoundAtStart(const Capture& capture) {
    if (m_loading) {
        const bool known = std::any_of(m_items.begin(), m_items.end(), [&capture](const ClipItem& item) {
            return item.contentHash == capture.hash;
        });
        add(capture);
        if (!known) {
            const auto it = std::find_if(m_items.begin(), m_items.end(), [&capture](const ClipItem& item) {
                return item.contentHash == capture.hash;
            });
            if (it != m_items.end())
                m_foundAtStart = it->id;
        }
        return;
    }
    if ((!m_items.isEmpty() && newestContentHash(m_items) == capture.hash) ||
        m_deleted.contains(capture.hash))
        return;
    add(capture);
}

void HistoryStore::trim() {
    const int limit = std::max(1, m_maxItems());
    const auto unpinnedCount =
        std::count_if(m_items.begin(), m_items.end(), [](const ClipItem& item) { return !item.pinned; });
    if (unpinnedCount <= limit)
        return;
    QList<ClipItem> kept;
    QList<ClipItem> removed;
    int unpinned = 0;
    for (const ClipItem& item : m_items) {
        if (!item.pinned && ++unpinned > limit)
            removed.append(item);
        else
            kept.append(item);
    }
    if (removed.isEmpty())
        return;
    commit(std::move(kept));
    removeFiles(removed);
    save();
}

std::optional<ClipPayload> HistoryStore::payload(const QUuid& id) {
    std::optional<ClipPayload> result;
    m_io->sync([&] {
        if (const auto bytes = m_files.readOwn(payloadPath(id), kMaxPayloadFileBytes))
            result = ClipPayload::decode(*bytes);
    });
    return result;
}

std::optional<QImage> HistoryStore::thumbnail(const QUuid& id) {
    if (auto cached = m_thumbnails.find(id))
        return cached;
    const auto bytes = m_files.readOwn(thumbnailPath(id), kMaxThumbnailFileBytes);
    const QImage read = bytes ? QImage::fromData(*bytes, "PNG") : QImage();
    if (read.isNull())
        return std::nullopt;
    m_thumbnails.insert(id, read);
    return read;
}

void HistoryStore::togglePin(const QUuid& id) {
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<ClipItem> next = m_items;
    next[index].pinned = !next[index].pinned;
    sortItems(next);
    commit(std::move(next));
    trim();
    save();
}

void HistoryStore::remove(const QUuid& id) {
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<ClipItem> next = m_items;
    const ClipItem removed = next.takeAt(index);
    commit(std::move(next));
    removeFiles({removed});
    rememberDeleted({removed});
    save();
}

void HistoryStore::markUsed(const QUuid& id) {
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    QList<ClipItem> next = m_items;
    next[index].lastUsedAt = currentDate();
    sortItems(next);
    commit(std::move(next));
    save();
}

void HistoryStore::clear(bool keepPinned) {
    QList<ClipItem> kept;
    QList<ClipItem> removed;
    for (const ClipItem& item : m_items)
        (keepPinned && item.pinned ? kept : removed).append(item);
    commit(std::move(kept));
    removeFiles(removed);
    rememberDeleted(removed);
    save();
}

void HistoryStore::rememberDeleted(const QList<ClipItem>& items) {
    if (items.isEmpty())
        return;
    // Oldest first, so that the newest stay when there are more than can be kept.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (m_loading)
            m_deletedMeanwhile.append(it->contentHash);
        else
            m_deleted.remember(it->contentHash);
    }
    if (!m_loading)
        saveDeleted();
}

void HistoryStore::saveDeleted() {
    m_io->async([&files = m_files, path = deletedPath(), bytes = m_deleted.encode()] {
        if (bytes.isEmpty())
            files.remove(path);
        else
            files.writePrivately(path, bytes);
    });
}

void HistoryStore::commit(QList<ClipItem> items) {
    if (items == m_items)
        return;
    m_items = std::move(items);
    m_search.keepOnly(m_items);
    emit itemsChanged();
}

void HistoryStore::sortItems(QList<ClipItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const ClipItem& a, const ClipItem& b) {
        if (a.pinned != b.pinned)
            return a.pinned;
        return a.lastUsedAt > b.lastUsedAt;
    });
}

void HistoryStore::save() {
    // Encoded on the queue from a copy taken now, so later changes cannot alter a write already
    // queued. Until the history has arrived, what was recorded meanwhile is written joined with
    // it, as it will be joined on arrival: a copy made during a slow load survives a crash.
    m_io->async([&files = m_files, path = indexPath(), items = m_items, read = m_read,
                 foundAtStart = m_foundAtStart] {
        files.writePrivately(
            path, HistoryIndex::encode(
                      read ? joinRecorded(read->items, items, foundAtStart, read->deleted).items : items));
    });
}

void HistoryStore::removeFiles(const QList<ClipItem>& items) {
    QStringList paths;
    for (const ClipItem& item : items) {
        m_thumbnails.remove(item.id);
        paths << payloadPath(item.id) << thumbnailPath(item.id);
    }
    if (paths.isEmpty())
        return;
    m_io->async([&files = m_files, paths] {
        for (const QString& path : paths)
            files.remove(path);
    });
}

qsizetype HistoryStore::indexOf(const QUuid& id) const {
    const auto it =
        std::find_if(m_items.begin(), m_items.end(), [&id](const ClipItem& item) { return item.id == id; });
    return it == m_items.end() ? -1 : it - m_items.begin();
}

} // namespace orbel::ambrix
