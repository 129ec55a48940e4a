#include "HistoryStore.h"

#include "AmbrixInfo.h"
#include "HistoryIndex.h"
#include "HistoryLimit.h"

#include "OrbelCore/AppContext.h"
#include "OrbelCore/Orbel.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QSet>

#include <algorithm>

namespace orbel::ambrix {

namespace {

const QString kIndexName = QStringLiteral("history.json");
const QString kPayloadFolder = QStringLiteral("Items");
constexpr qsizetype kIdTextLength = 36;

QDateTime currentDate() {
    return platform::service<platform::Scheduler>().now();
}

ClipItem itemFor(const Capture& capture, const QDateTime& now) {
    ClipItem item;
    item.id = QUuid::createUuid();
    item.kind = capture.kind;
    item.createdAt = now;
    item.lastUsedAt = now;
    item.text = capture.text;
    item.filePaths = capture.filePaths;
    item.imageWidth = capture.imageWidth;
    item.imageHeight = capture.imageHeight;
    item.hasRichText = capture.hasRichText;
    item.sourceBundleID = capture.sourceBundleID;
    item.sourceAppName = capture.sourceAppName;
    item.contentHash = capture.hash;
    item.byteSize = capture.byteSize;
    return item;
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

QString HistoryStore::payloadPath(const QUuid& id) const {
    return payloadDirectory() + "/" + idText(id) + ".plist";
}

QString HistoryStore::thumbnailPath(const QUuid& id) const {
    return payloadDirectory() + "/" + idText(id) + "-thumb.png";
}

void HistoryStore::load() {
    const bool indexExists = m_files.exists(indexPath());
    const std::optional<QByteArray> bytes = m_files.read(indexPath());
    HistoryIndex::Decoded decoded;
    if (bytes)
        decoded = HistoryIndex::decode(*bytes);
    const bool damaged = indexExists && (!bytes || !decoded.wellFormed);

    // One listing answers both which entries have their payload and which files are orphans.
    const std::optional<QStringList> names = m_files.list(payloadDirectory());
    const QSet<QString> present = names ? QSet<QString>(names->begin(), names->end()) : QSet<QString>();
    QList<ClipItem> loaded;
    loaded.reserve(decoded.items.size());
    for (ClipItem& item : decoded.items) {
        const bool hasPayload =
            names ? present.contains(idText(item.id) + ".plist") : m_files.exists(payloadPath(item.id));
        if (hasPayload)
            loaded.append(std::move(item));
    }
    sortItems(loaded);
    commit(std::move(loaded));

    if (damaged) {
        // Kept for a later rescue, and the records that did decode are written at once, so that
        // even a crash before the next change leaves them an index.
        setIndexAside();
        save();
    }
    if (names)
        removeOrphanedFiles(*names, damaged ? std::optional(bytes.value_or(QByteArray())) : std::nullopt);
    trim();
}

void HistoryStore::setIndexAside() {
    const QString aside = indexPath() + ".unreadable-" + currentDate().toUTC().toString("yyyyMMdd'T'HHmmss");
    platform::service<platform::Log>().error(
        "Ambrix", QString("histórico ilegível, guardado em %1").arg(Orbel::displayPath(aside)));
    m_io->async([&files = m_files, from = indexPath(), aside] { files.move(from, aside); });
}

// Payloads hold what the user copied, secrets included, so none outlives its entry. When the
// index was damaged, files it still names are spared for a rescue; an index that could not be
// read at all spares everything.
void HistoryStore::removeOrphanedFiles(const QStringList& names,
                                       const std::optional<QByteArray>& setAsideIndex) {
    if (setAsideIndex && setAsideIndex->isEmpty())
        return;
    QSet<QString> live;
    for (const ClipItem& item : m_items)
        live.insert(idText(item.id));
    QStringList orphans;
    for (const QString& name : names) {
        const QString idPart = name.left(kIdTextLength).toUpper();
        if (QUuid::fromString(idPart).isNull() || live.contains(idPart))
            continue;
        if (setAsideIndex && setAsideIndex->contains(idPart.toLatin1()))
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
    const QDateTime now = currentDate();
    QList<ClipItem> next = m_items;
    const auto same = std::find_if(next.begin(), next.end(), [&capture](const ClipItem& item) {
        return item.contentHash == capture.hash;
    });
    if (same != next.end()) {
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

    const ClipItem item = itemFor(capture, now);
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
        if (const auto bytes = m_files.read(payloadPath(id)))
            result = ClipPayload::decode(*bytes);
    });
    return result;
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
    save();
}

void HistoryStore::commit(QList<ClipItem> items) {
    if (items == m_items)
        return;
    m_items = std::move(items);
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
    // Encoded now, so later changes cannot alter a write already queued.
    m_io->async([&files = m_files, path = indexPath(), bytes = HistoryIndex::encode(m_items)] {
        files.writePrivately(path, bytes);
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
