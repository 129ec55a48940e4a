#include "VaralStore.h"

#include "OrbelCore/Orbel.h"
#include "Platform/Application.h"
#include "Platform/FileSystem.h"
#include "Platform/Log.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/PngEncoder.h"
#include "VistrelKit/Settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <algorithm>

namespace orbel::vistrel {

namespace {
const QString kVaralLogCategory = QStringLiteral("Vistrel");
// 72 dots per inch, what an image written without options carries.
constexpr int kOriginalDotsPerMeter = 2835;
const QString kExportNamePrefix = QStringLiteral("Vistrel ");

platform::FileSystem& files() {
    return platform::service<platform::FileSystem>();
}

QString stagingBeside(const QString& directory) {
    return QFileInfo(directory).path() + "/Arrastadas";
}
} // namespace

VaralStore::VaralStore(AppSettings& settings, const std::optional<QString>& directory, QObject* parent)
    : QObject(parent), m_settings(settings),
      m_directory(QDir::cleanPath(directory ? *directory : Orbel::dataDirectory("Vistrel") + "/Varal")),
      m_staging(stagingBeside(m_directory)),
      m_ioQueue(platform::service<platform::Scheduler>().serialQueue("br.com.tavrin.vistrel.varal-io")) {
    files().makeOwnDirectory(m_directory);
}

QString VaralStore::folderOf(const CaptureItem& item) const {
    return m_directory + "/" + item.id().toString(QUuid::WithoutBraces).toUpper();
}

void VaralStore::load() {
    // Reading, decoding and exporting every kept capture runs on the store's queue: a varal of
    // large captures would otherwise hold every tool up at start. Captures taken meanwhile join
    // the restored ones when they arrive.
    const std::uint64_t generation = ++m_loadGeneration;
    m_loading = true;
    m_emptiedWhileLoading = false;
    const bool persist = m_settings.get(setting::varalPersist);
    const ExportOptions options = m_settings.exportOptions();
    m_ioQueue->async([&fileSystem = files(), staging = m_staging, directory = m_directory, persist, options,
                      generation, alive = std::weak_ptr<bool>(m_alive), this]() mutable {
        staging.clean(DragStaging::kKeepSeconds);
        if (!persist) {
            fileSystem.remove(directory);
            fileSystem.makeOwnDirectory(directory);
            return;
        }
        // A quit waits for the queue: the rest is not read once the store is gone.
        auto found = std::make_shared<Restored>(
            restoreAll(directory, options, [&alive] { return !alive.expired(); }));
        platform::service<platform::Scheduler>().post([found, generation, alive, this] {
            if (!alive.lock() || generation != m_loadGeneration)
                return;
            m_loading = false;
            if (m_emptiedWhileLoading) {
                // Emptied before they arrived: they go the way of the rest.
                m_emptiedWhileLoading = false;
                for (const auto& item : found->items)
                    deleteFolderLater(folderOf(*item));
                return;
            }
            adopt(std::move(*found));
        });
    });
}

VaralStore::Restored VaralStore::restoreAll(const QString& directory, const ExportOptions& options,
                                            const std::function<bool()>& stillWanted) {
    auto& fileSystem = files();
    QThread* const mainThread =
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr;
    Restored found;
    for (const QString& name : fileSystem.list(directory).value_or(QStringList())) {
        if (!stillWanted())
            break;
        const QString path = directory + "/" + name;
        // A link is no capture of ours, wherever it leads.
        if (!fileSystem.isRealDirectory(path))
            continue;
        bool rebuilt = false;
        auto item = restore(path, rebuilt);
        if (!item) {
            fileSystem.remove(path);
            found.deleted << name;
            continue;
        }
        writeExport(*item, AppSettings::withDocument(options, item->document()), path);
        if (mainThread)
            item->moveToThread(mainThread);
        if (rebuilt)
            found.rebuilt.push_back({item, path});
        found.items.append(std::move(item));
    }
    return found;
}

void VaralStore::adopt(Restored found) {
    for (const QString& name : found.deleted)
        platform::service<platform::Log>().info(kVaralLogCategory,
                                                QString("pasta incompleta apagada do varal: %1").arg(name));
    for (const auto& [item, folder] : found.rebuilt)
        keepRebuiltRecord(*item, folder);
    Items items = m_items;
    items.append(found.items);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->createdAt() > b->createdAt(); });
    setItems(std::move(items));
    trim();
    notify(Change::reloaded);
}

std::shared_ptr<CaptureItem> VaralStore::restore(const QString& folder, bool& rebuilt) {
    const QString originalPath = folder + "/" + kOriginalFileName;
    const auto bytes = files().readOwn(originalPath, CaptureRecord::kMaxImageFileBytes);
    const QImage image = bytes ? QImage::fromData(*bytes) : QImage();
    if (image.isNull())
        return nullptr;
    auto record = CaptureRecord::load(folder);
    // The capture is its image: a record that is missing or unreadable is made again from it,
    // dated by the file, with no edits.
    const QUuid id = QUuid::fromString(QFileInfo(folder).fileName());
    rebuilt = !record;
    if (!record && id.isNull())
        return nullptr;
    if (!record) {
        const QDateTime taken =
            files().creationDate(originalPath).value_or(platform::service<platform::Scheduler>().now());
        record = CaptureRecord{id, taken.toUTC(), 1, std::nullopt, EditDocument()};
    }

    auto item = std::make_shared<CaptureItem>(*record, image);
    const QStringList names = files().list(folder).value_or(QStringList());
    const auto exported = std::find_if(names.begin(), names.end(),
                                       [](const QString& n) { return n.startsWith(kExportNamePrefix); });
    if (exported != names.end())
        item->setExportURL(QUrl::fromLocalFile(folder + "/" + *exported));
    return item;
}

std::optional<ExportResult> VaralStore::add(const std::shared_ptr<CaptureItem>& item) {
    Items items = m_items;
    items.prepend(item);
    setItems(std::move(items));
    auto result = refreshExport(*item);
    if (m_settings.get(setting::varalPersist))
        persistOriginal(*item);
    trim();
    notify(Change::added);
    return result;
}

void VaralStore::didEdit(CaptureItem& item) {
    refreshExport(item);
    if (m_settings.get(setting::varalPersist))
        persistRecord(item);
    notify(Change::edited);
}

std::optional<ExportResult> VaralStore::refreshExport(CaptureItem& item) {
    return writeExport(item, m_settings.exportOptions(item.document()), folderOf(item));
}

std::optional<ExportResult> VaralStore::writeExport(CaptureItem& item, const ExportOptions& options,
                                                    const QString& folder) {
    auto result = Exporter::exportItem(item, options);
    if (!result)
        return std::nullopt;

    files().makeOwnDirectory(folder);
    const QString target = folder + "/" + item.fileName(options.format);
    // A change of format renames the export, so the file in the other format goes.
    if (item.exportURL() && item.exportURL()->toLocalFile() != target)
        files().remove(item.exportURL()->toLocalFile());
    const auto written = files().writeAtomically(target, result->data);
    if (!written.ok)
        platform::service<platform::Log>().error(kVaralLogCategory,
                                                 QString("exportação não gravada: %1").arg(written.message));

    // Set also after a failed write: the next ensureExported finds no file there and exports again.
    item.setExportURL(QUrl::fromLocalFile(target));
    item.setExportInfo(result->info);
    item.setExportedRevision(item.revision());
    item.setThumbnail(Exporter::thumbnail(item, kThumbnailPixelWidth));
    return result;
}

std::optional<QString> VaralStore::ensureExported(CaptureItem& item) {
    const bool fileThere = item.exportURL() && files().exists(item.exportURL()->toLocalFile());
    if (!item.isExportCurrent() || !fileThere)
        refreshExport(item);
    if (!item.exportURL())
        return std::nullopt;
    return item.exportURL()->toLocalFile();
}

std::optional<QString> VaralStore::stagedCopy(CaptureItem& item) {
    const auto source = ensureExported(item);
    if (!source)
        return std::nullopt;
    cleanStaging(DragStaging::kKeepSeconds);
    return m_staging.stage(*source);
}

void VaralStore::remove(const CaptureItem& item) {
    // Taken first: the item may be the list's last reference to it.
    const QUuid id = item.id();
    const QString folder = folderOf(item);
    Items kept;
    for (const auto& each : m_items) {
        if (each->id() != id)
            kept.append(each);
    }
    setItems(std::move(kept));
    deleteFolderLater(folder);
    notify(Change::removed);
    if (m_items.isEmpty())
        releaseMemoryOnceSettled();
}

void VaralStore::removeAll() {
    m_emptiedWhileLoading = m_loading;
    QStringList folders;
    for (const auto& item : m_items)
        folders.append(folderOf(*item));
    setItems({});

    // Without a kept varal no folder has any use, also those of captures that left the list
    // before and were exported again by an editor.
    const std::optional<QString> sweptDirectory =
        m_settings.get(setting::varalPersist) ? std::nullopt : std::optional(m_directory);
    // Drag copies stay: another program may have just received one. They leave once a day old.
    m_ioQueue->async([&fileSystem = files(), folders, sweptDirectory] {
        for (const QString& folder : folders)
            fileSystem.remove(folder);
        if (sweptDirectory) {
            for (const QString& name : fileSystem.list(*sweptDirectory).value_or(QStringList())) {
                const QString path = *sweptDirectory + "/" + name;
                if (fileSystem.isDirectory(path))
                    fileSystem.remove(path);
            }
        }
    });
    notify(Change::removed);
    releaseMemoryOnceSettled();
}

void VaralStore::releaseMemoryOnceSettled() {
    // After the queue's writes and deletions, which hold pictures of the captures too, and after
    // the cards, which go with the next turn of the main loop.
    m_ioQueue->async([] {
        platform::service<platform::Scheduler>().post(
            [] { platform::service<platform::Application>().releaseFreedMemory(); });
    });
}

platform::Handle VaralStore::holdOpen(const QUuid& id) {
    ++m_holds[id];
    return platform::Handle([store = QPointer<VaralStore>(this), id] {
        if (store)
            store->release(id);
    });
}

bool VaralStore::isHeldOpen(const QUuid& id) const {
    return m_holds.contains(id);
}

void VaralStore::release(const QUuid& id) {
    const auto it = m_holds.find(id);
    if (it == m_holds.end())
        return;
    if (--it->second > 0)
        return;
    m_holds.erase(it);
    emit holdReleased(id);
    trim();
}

void VaralStore::setItems(Items items) {
    m_items = std::move(items);
    emit itemsChanged();
}

void VaralStore::trim() {
    const qint64 limit = std::max<qint64>(1, m_settings.get(setting::varalMaxItems));
    while (m_items.size() > limit) {
        // The oldest capture no editor holds; never the newest, which was just delivered.
        std::shared_ptr<CaptureItem> doomed;
        for (qsizetype i = m_items.size() - 1; i >= 1 && !doomed; --i) {
            if (!isHeldOpen(m_items[i]->id()))
                doomed = m_items[i];
        }
        if (!doomed)
            return;
        remove(*doomed);
    }
}

void VaralStore::persistOriginal(const CaptureItem& item) {
    m_ioQueue->async(
        [&fileSystem = files(), folder = folderOf(item), image = item.image(), record = item.record()] {
            fileSystem.makeOwnDirectory(folder);
            if (const auto png = PngEncoder::encode(image, kOriginalDotsPerMeter))
                fileSystem.writeAtomically(folder + "/" + kOriginalFileName, *png);
            record.save(folder);
        });
}

void VaralStore::keepRebuiltRecord(const CaptureItem& item, const QString& folder) {
    const QString damaged = folder + "/" + CaptureRecord::kFileName;
    platform::service<platform::Log>().info(
        kVaralLogCategory,
        QString("registro refeito a partir da imagem: %1").arg(QFileInfo(folder).fileName()));
    m_ioQueue->async([&fileSystem = files(), damaged] {
        if (fileSystem.exists(damaged))
            fileSystem.move(damaged, damaged + ".corrupt");
    });
    persistRecord(item);
}

void VaralStore::persistRecord(const CaptureItem& item) {
    // Into the folder as it is: a capture removed meanwhile gets no folder back.
    m_ioQueue->async([folder = folderOf(item), record = item.record()] { record.save(folder); });
}

void VaralStore::deleteFolderLater(const QString& folder) {
    m_ioQueue->async([&fileSystem = files(), folder] { fileSystem.remove(folder); });
}

void VaralStore::notify(Change change) {
    if (m_onChange)
        m_onChange(change);
}

} // namespace orbel::vistrel
