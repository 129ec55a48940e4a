/*
 * Builds a synthetic clipboard history on disk and loads it for measurement. The writer makes one
 * thumbnail, derives the entries from their index, puts their item files under Items and ends with
 * history.json, the encoded list of the same entries. The reading side hands back one stored
 * thumbnail, or blocks until a store's load has arrived. A separate probe reports this process's
 * peak memory.
 */
#include "benchmarks/support/ClipboardHistoryFixture.h"

#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryIndex.h"
#include "clipboard-history/HistoryStore.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <sys/resource.h>

namespace orbel::bench {

namespace {

using namespace orbel::ambrix;

// Apart from the random id and the base time, the index decides everything: i % 5 picks the kind,
// and each step is one second older, so entry 0 is the newest. Entry 485 is a text (485 % 5 = 0)
// and pinned (485 = 5 × 97).
ClipItem entry(int i, const QDateTime& base) {
    ClipItem item;
    item.id = QUuid::createUuid();
    item.createdAt = base.addSecs(-i);
    item.lastUsedAt = item.createdAt;
    item.pinned = i % 97 == 0;
    switch (i % 5) {
    case 0:
        item.kind = ClipKind::text;
        // Multiples of 500 are also multiples of 5, so they do reach this case: entries 0 and 500
        // get 200,000 characters, entry 5 gets 120 times 'f'.
        item.text = QString(i % 500 == 0 ? 200000 : 120, QChar('a' + i % 26));
        break;
    case 1:
        item.kind = ClipKind::link;
        item.text = QString("https://example.com/page/%1").arg(i);
        break;
    case 2:
        item.kind = ClipKind::image;
        item.imageWidth = 1920;
        item.imageHeight = 1080;
        break;
    case 3:
        item.kind = ClipKind::file;
        item.filePaths = QStringList{QString("/home/ana/Documentos/relatorio-%1.pdf").arg(i)};
        item.text = QString("relatorio-%1.pdf").arg(i);
        break;
    default:
        item.kind = ClipKind::color;
        item.text = "#1E90FF";
    }
    item.sourceBundleID = "org.gnome.TextEditor";
    item.sourceAppName = "Editor de Texto";
    // Hashing the index, not the content, keeps entries with equal content, such as the colours,
    // apart.
    item.contentHash = contentHash(QByteArray::number(i));
    item.byteSize = 120;
    return item;
}

// A 1920×1080 screenshot's thumbnail as the store keeps it: 720 px wide, PNG.
QByteArray thumbnailPNG() {
    QImage image(720, 405, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 720, 405);
    gradient.setColorAt(0, QColor(30, 144, 255));
    gradient.setColorAt(1, QColor(250, 160, 60));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    for (int y = 0; y < 405; y += 12)
        painter.drawText(20, y, "Relatório trimestral — página de exemplo");
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

void writeClipboardHistory(const QString& folder, int count, bool allPinned) {
    QDir().mkpath(folder + "/Items");
    const QByteArray thumbnail = thumbnailPNG();
    QList<ClipItem> items;
    const QDateTime base = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        items << entry(i, base);
        // Only adds pins: without allPinned, the ones entry() set on multiples of 97 stay.
        items.last().pinned |= allPinned;
        const QString stem = folder + "/Items/" + idText(items.last().id);
        writeFile(stem + ".plist", {});
        if (items.last().kind == ClipKind::image)
            writeFile(stem + "-thumb.png", thumbnail);
    }
    writeFile(folder + "/history.json", HistoryIndex::encode(items));
}

QByteArray storedThumbnail(const QString& folder) {
    const QDir items(folder + "/Items");
    for (const QString& name : items.entryList({"*-thumb.png"})) {
        QFile file(items.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

void loadHistory(ambrix::HistoryStore& store) {
    QEventLoop loop;
    // Connected before load() so that the signal cannot be missed. If it fires inside load(),
    // quit() comes before exec() and has no effect, hence the isLoaded() check before waiting.
    QObject::connect(&store, &ambrix::HistoryStore::loaded, &loop, &QEventLoop::quit);
    store.load();
    if (!store.isLoaded())
        loop.exec();
}

double peakResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200. It is a high-water mark: memory
    // freed earlier still counts.
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace orbel::bench
