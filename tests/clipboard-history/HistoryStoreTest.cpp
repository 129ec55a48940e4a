/*
 * Exercises the clipboard history store on real files in a temporary home, with a simulated clock
 * and queue, and the thumbnail cache on its own. Adding, pinning or removing changes the list in
 * memory at once, while the files follow on the store's queue, so tests drain the scheduler before
 * looking at the disk. A restart is played by destroying the store and loading a new one over the
 * same folder. The later tests damage, replace or link the files between two such starts and check
 * what is recovered, set aside or deleted.
 */
#include "clipboard-history/HistoryStore.h"
#include "OrbelCore/Orbel.h"
#include "clipboard-history/AmbrixInfo.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryIndex.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;

// Builds what a copy of text delivers. The same text gives the same hash whatever the source,
// which is how a repeated copy is recognised.
Capture textCapture(const QString& text, std::optional<QString> source = std::nullopt) {
    Capture capture;
    capture.kind = ClipKind::text;
    capture.text = text;
    capture.payload.items = {{{"public.utf8-plain-text", text.toUtf8()}}};
    // Entries rebuilt from their payloads are later compared with the originals, so the hash and
    // size here must be computed as the store computes them. The size counts UTF-8 bytes, so "é"
    // counts as two.
    capture.hash = contentHash(("text:" + text).toUtf8());
    capture.byteSize = text.toUtf8().size();
    if (source) {
        capture.sourceBundleID = "app." + *source;
        capture.sourceAppName = *source;
    }
    return capture;
}

// The payload and thumbnail bytes are plain text and not real pictures; the decoded thumbnail is
// supplied beside them. The size 9 is the length of "png bytes".
Capture imageCapture() {
    QImage thumbnail(8, 4, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    Capture capture;
    capture.kind = ClipKind::image;
    capture.imageWidth = 8;
    capture.imageHeight = 4;
    capture.payload.items = {{{"public.png", QByteArray("png bytes")}}};
    capture.thumbnailPNG = QByteArray("thumb bytes");
    capture.thumbnail = thumbnail;
    capture.hash = contentHash("png bytes");
    capture.byteSize = 9;
    return capture;
}

class HistoryStoreTest : public test::SimTest {
protected:
    QString folder() const { return home() + "/Ambrix"; }

    HistoryStore& store() {
        // The store is created on first use, so a test can prepare the folder beforehand. It asks
        // for the limit through a function, so changing the member also reaches a store that
        // already exists.
        if (!m_store)
            m_store = std::make_unique<HistoryStore>(folder(), [this] { return limit; });
        return *m_store;
    }
    // A second store over the same folder, as the next launch makes it, once its files are read.
    HistoryStore& relaunch() {
        // Pending writes must reach the disk before the old store goes. The second drain below is
        // needed because load() only queues the reading.
        sim.scheduler->drain();
        m_store.reset();
        store().load();
        sim.scheduler->drain();
        EXPECT_TRUE(store().isLoaded());
        return store();
    }

    ClipItem add(const QString& text, std::optional<QString> source = std::nullopt) {
        // Moving the clock a second per entry gives each its own time of use, which makes the
        // expected order definite.
        sim.scheduler->advance(1s);
        store().add(textCapture(text, std::move(source)));
        const QString hash = textCapture(text).hash;
        // Finds the entry by its hash and returns a copy, so later changes in the store do not
        // show in it; a test can compare before and after.
        for (const ClipItem& item : store().items()) {
            if (item.contentHash == hash)
                return item;
        }
        ADD_FAILURE() << "not recorded: " << text.toStdString();
        return {};
    }

    QStringList titles() {
        QStringList result;
        for (const ClipItem& item : store().items())
            result << item.menuTitle();
        return result;
    }
    QList<ClipItem> indexOnDisk() {
        sim.scheduler->drain();
        // A missing or unreadable index gives an empty list here.
        const auto bytes = sim.fileSystem->read(store().indexPath());
        return bytes ? HistoryIndex::decode(*bytes).items : QList<ClipItem>();
    }
    bool filesExist(const ClipItem& item) {
        sim.scheduler->drain();
        // Looks at the payload alone; thumbnails are checked separately where they matter.
        return QFile::exists(store().payloadPath(item.id));
    }
    // Writes the index behind the store's back and creates the folders first, since it may run
    // before any store exists. The file is flushed and closed when it goes out of scope.
    void writeIndex(const QByteArray& bytes) {
        QDir().mkpath(folder() + "/Items");
        QFile file(folder() + "/history.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The single byte is not a readable payload, so a file made here has the right name at most.
    void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QStringList setAsideIndexes() {
        sim.scheduler->drain();
        return QDir(folder()).entryList({"history.json.unreadable-*"}, QDir::Files);
    }

    int limit = 50;
    std::unique_ptr<HistoryStore> m_store;
};

TEST_F(HistoryStoreTest, AddRecordsTheEntryItsPayloadAndTheIndex) {
    const ClipItem item = add("hello", QString("Editor"));
    // Nothing has been drained yet, so payload() itself has to take account of the write still
    // queued.
    EXPECT_EQ(store().payload(item.id), textCapture("hello").payload) << "read right after the add";
    EXPECT_EQ(item.createdAt, sim.scheduler->now());
    EXPECT_EQ(item.lastUsedAt, item.createdAt);
    EXPECT_FALSE(item.pinned);
    EXPECT_EQ(item.sourceAppName, "Editor");
    EXPECT_EQ(indexOnDisk(), store().items());
}

TEST_F(HistoryStoreTest, EntriesAreOrderedPinnedFirstThenMostRecentlyUsed) {
    const ClipItem a = add("a");
    add("b");
    const ClipItem c = add("c");
    // With a, b and c used at seconds 1, 2 and 3, pinning a gives a, c, b.
    store().togglePin(a.id);
    EXPECT_EQ(titles(), (QStringList{"a", "c", "b"}));
    sim.scheduler->advance(1s);
    // The last entry is b; using it moves it ahead of c but not ahead of the pinned a.
    store().markUsed(store().items().last().id);
    EXPECT_EQ(titles(), (QStringList{"a", "b", "c"}));
    // Pinning does not change the time of use. Among the pinned entries c, used at second 3, comes
    // before a, used at second 1.
    store().togglePin(c.id);
    EXPECT_EQ(titles(), (QStringList{"c", "a", "b"})) << "c used before a";
    EXPECT_EQ(indexOnDisk(), store().items());
}

TEST_F(HistoryStoreTest, ARepeatedCopyBumpsTheEntryAndWritesNoPayload) {
    // The pinned entry does not count towards the limit, so with x and y the history is exactly
    // full at three entries.
    limit = 2;
    const ClipItem first = add("same", QString("Editor"));
    store().togglePin(first.id);
    add("x");
    add("y");
    sim.scheduler->drain();
    QFile::remove(store().payloadPath(first.id)); // a payload write would bring it back

    // The repeated copy finds the old entry by its content, keeps its id, creation time and pin,
    // and takes over the new time and source.
    const ClipItem again = add("same", QString("Terminal"));
    EXPECT_EQ(store().items().size(), 3) << "nothing removed although the history is full";
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.createdAt, first.createdAt);
    EXPECT_TRUE(again.pinned);
    EXPECT_EQ(again.lastUsedAt, sim.scheduler->now());
    EXPECT_EQ(again.sourceAppName, "Terminal");
    EXPECT_FALSE(filesExist(first));

    const ClipItem noFrontApp = add("same");
    EXPECT_EQ(noFrontApp.sourceAppName, "Terminal") << "a copy without a source keeps the old one";
    EXPECT_EQ(noFrontApp.sourceBundleID, "app.Terminal");
}

TEST_F(HistoryStoreTest, TrimKeepsTheLimitOfUnpinnedEntriesAndDeletesTheRest) {
    const ClipItem p = add("P");
    store().togglePin(p.id);
    const ClipItem c = add("C");
    add("B");
    add("A");
    // Lowering the limit does nothing by itself; trim() applies it. Of C, B and A, the two used
    // last stay, and the pinned P is not counted.
    limit = 2;
    store().trim();
    EXPECT_EQ(titles(), (QStringList{"P", "A", "B"}));
    EXPECT_FALSE(filesExist(c));
    EXPECT_FALSE(QFile::exists(store().thumbnailPath(c.id)));
    EXPECT_EQ(indexOnDisk(), store().items());

    // Zero and negative limits are treated as one, so the history is never trimmed down to
    // nothing.
    for (int nonsense : {0, -3}) {
        limit = nonsense;
        store().trim();
        EXPECT_EQ(titles(), (QStringList{"P", "A"})) << nonsense;
    }
}

TEST_F(HistoryStoreTest, UnpinningOverTheLimitTrimsTheLeastRecentlyUsed) {
    limit = 1;
    const ClipItem old = add("old");
    store().togglePin(old.id);
    add("new");
    // While pinned, the old entry did not count. Unpinning makes two unpinned entries against a
    // limit of one, and it is itself the one used longest ago.
    store().togglePin(old.id);
    EXPECT_EQ(titles(), (QStringList{"new"})) << "the entry just unpinned was the oldest";
}

TEST_F(HistoryStoreTest, ClearRemovesAllOrOnlyUnpinnedEntries) {
    const ClipItem p1 = add("P1");
    const ClipItem p2 = add("P2");
    const ClipItem a = add("A");
    // They are pinned in the opposite order to their use, so an order taken from the time of
    // pinning would fail below.
    store().togglePin(p2.id);
    store().togglePin(p1.id);
    store().clear(true);
    EXPECT_EQ(titles(), (QStringList{"P2", "P1"})) << "pinned entries keep their order";
    EXPECT_FALSE(filesExist(a));
    EXPECT_TRUE(filesExist(p1));

    store().clear(false);
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_FALSE(filesExist(p1));
    // Clearing leaves an index with an empty array and does not delete the file. A missing index
    // and an empty one are both valid starts.
    EXPECT_EQ(sim.fileSystem->read(store().indexPath()), QByteArray("[]"));
}

TEST_F(HistoryStoreTest, ClearingAnEmptyHistoryStillWritesTheIndex) {
    store().clear(false);
    sim.scheduler->drain();
    EXPECT_EQ(sim.fileSystem->read(store().indexPath()), QByteArray("[]"));
}

TEST_F(HistoryStoreTest, UnknownIdsChangeAndWriteNothing) {
    // The spy is attached before the calls, and no index has been written so far, so both a signal
    // and a needless save would be noticed.
    QSignalSpy changes(&store(), &HistoryStore::itemsChanged);
    const QUuid stranger = QUuid::createUuid();
    store().remove(stranger);
    store().togglePin(stranger);
    store().markUsed(stranger);
    sim.scheduler->drain();
    EXPECT_FALSE(QFile::exists(store().indexPath()));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(HistoryStoreTest, DeleteRemovesTheEntryAndItsFiles) {
    sim.scheduler->advance(1s);
    store().add(imageCapture());
    const ClipItem image = store().items().first();
    // The picture comes from the capture itself and is available before the thumbnail file has
    // been written.
    EXPECT_TRUE(store().thumbnails().find(image.id)) << "the decoded thumbnail is cached at once";
    sim.scheduler->drain();
    // The bytes are stored as supplied, not encoded again from the picture.
    EXPECT_EQ(sim.fileSystem->read(store().thumbnailPath(image.id)), QByteArray("thumb bytes"));

    store().remove(image.id);
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_FALSE(store().thumbnails().find(image.id));
    EXPECT_FALSE(filesExist(image));
    EXPECT_FALSE(QFile::exists(store().thumbnailPath(image.id)));
    EXPECT_TRUE(indexOnDisk().isEmpty());
}

TEST_F(HistoryStoreTest, AnEqualListNotifiesNoOne) {
    add("a");
    QSignalSpy changes(&store(), &HistoryStore::itemsChanged);
    // The clock is not moved, unlike in add(), so even the time of use stays equal.
    store().add(textCapture("a")); // same content at the same moment: nothing changes
    EXPECT_EQ(changes.count(), 0);
    sim.scheduler->advance(1s);
    store().add(textCapture("a"));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(HistoryStoreTest, LoadReadsTheIndexWithoutEntriesWhosePayloadIsGone) {
    const ClipItem a = add("a");
    const ClipItem b = add("b");
    sim.scheduler->drain();
    // The index still names a, but with its payload gone there would be nothing to paste, so
    // loading drops the entry.
    QFile::remove(store().payloadPath(a.id));
    relaunch();
    ASSERT_EQ(store().items().size(), 1);
    EXPECT_EQ(store().items().first(), b);
}

TEST_F(HistoryStoreTest, LoadTrimsToTheLimit) {
    add("a");
    add("b");
    add("c");
    limit = 2;
    // Loading applies the limit too, and the shortened list is also written back.
    relaunch();
    EXPECT_EQ(titles(), (QStringList{"c", "b"}));
    EXPECT_EQ(indexOnDisk(), store().items());
}

// A damaged index once meant an empty history, and the next save wrote that over it.
TEST_F(HistoryStoreTest, ADamagedIndexIsKeptAsideAndEveryGoodRecordRecovered) {
    const ClipItem a = add("a");
    add("b");
    const ClipItem c = add("c");
    sim.scheduler->drain();
    QByteArray damaged = *sim.fileSystem->read(store().indexPath());
    // The three edits leave only the middle record, b, with an unknown kind. The decoder rejects
    // that record, so b can return only through its payload file.
    damaged.replace("\"kind\":\"text\"", "\"kind\":\"colour\""); // every record...
    damaged.replace(damaged.indexOf("colour"), 6, "text");       // ...but the first
    damaged.replace(damaged.lastIndexOf("colour"), 6, "text");   // ...and the last
    writeIndex(damaged);

    relaunch();
    EXPECT_EQ(titles(), (QStringList{"c", "b", "a"})) << "b made again from its payload";
    ASSERT_EQ(setAsideIndexes().size(), 1);
    // The damaged index is preserved byte for byte under another name, apart from the new one
    // written in its place.
    EXPECT_EQ(sim.fileSystem->read(folder() + "/" + setAsideIndexes().first()), damaged);
    EXPECT_EQ(indexOnDisk(), store().items()) << "the recovered records are on disk at once";
    EXPECT_TRUE(filesExist(a));
    EXPECT_TRUE(filesExist(c));
    ASSERT_EQ(sim.log->entries.size(), 1u);
    EXPECT_TRUE(sim.log->entries.front().message.contains("ilegível"));
}

TEST_F(HistoryStoreTest, AnIndexThatIsNotJsonIsKeptAsideAndItsEntriesMadeAgain) {
    const ClipItem a = add("a");
    sim.scheduler->drain();
    QFile::copy(store().payloadPath(a.id), store().payloadDirectory() + "/" + idText(QUuid::createUuid()) +
                                               ".plist.unfinished"); // not a payload: left alone
    // This file has the name of a payload but content that cannot be read. After a damaged index
    // it could still belong to a lost entry, so it must not be deleted.
    const QString unreadable = store().payloadDirectory() + "/" + idText(QUuid::createUuid()) + ".plist";
    touch(unreadable);
    const QByteArray damaged = "\x01\x02 garbage";
    writeIndex(damaged);
    relaunch();
    EXPECT_EQ(store().items(), QList<ClipItem>{a});
    // One more save after the recovery has to leave the set-aside copy untouched.
    add("new");
    sim.scheduler->drain();
    ASSERT_EQ(setAsideIndexes().size(), 1);
    EXPECT_EQ(sim.fileSystem->read(folder() + "/" + setAsideIndexes().first()), damaged);
    EXPECT_TRUE(filesExist(a));
    EXPECT_TRUE(QFile::exists(unreadable)) << "kept until a start with a sound index";
}

// Half an index once cost every entry it no longer named: their payloads were deleted at once.
TEST_F(HistoryStoreTest, ADamagedIndexLosesNoCopiedContent) {
    QList<ClipItem> copied;
    for (int i = 0; i < 26; ++i)
        copied.prepend(add(QString("entrada %1").arg(i)));
    sim.scheduler->drain();
    const QByteArray whole = *sim.fileSystem->read(store().indexPath());
    const QByteArray half = whole.left(whole.size() / 2);
    // Counts what the decoder still gets out of the cut index; the rest must be rebuilt from
    // payloads. If 12 records were readable, the log would have to report 14 rebuilt entries.
    const qsizetype readable = HistoryIndex::decode(half).items.size();
    ASSERT_LT(readable, 26);
    writeIndex(half);

    relaunch();
    EXPECT_EQ(store().items(), copied) << "every entry back, with its kind, text, hash, size and date";
    for (const ClipItem& item : copied)
        EXPECT_TRUE(filesExist(item));
    EXPECT_EQ(indexOnDisk(), copied);
    ASSERT_EQ(sim.log->entries.size(), 1u);
    EXPECT_TRUE(sim.log->entries.front().message.contains(QString("%1 entradas refeitas").arg(26 - readable)))
        << sim.log->entries.front().message.toStdString();
}

// The files are read on the store's queue; what is copied meanwhile joins the history as a copy
// made afterwards would, and is written with it.
TEST_F(HistoryStoreTest, LoadingRunsOnTheQueueAndKeepsWhatIsCopiedMeanwhile) {
    const ClipItem a = add("a");
    add("b");
    sim.scheduler->drain();
    m_store.reset();
    store().load();
    EXPECT_TRUE(store().items().isEmpty()) << "nothing read on the calling thread";
    EXPECT_FALSE(store().isLoaded());
    // Setting the clock keeps the load waiting, so the next two copies are made while the history
    // is still on its way.
    sim.scheduler->setNow(sim.scheduler->now().addSecs(1)); // later, without running the queue
    store().add(textCapture("novo"));
    store().add(textCapture("a", QString("Editor")));
    sim.scheduler->drain();

    EXPECT_TRUE(store().isLoaded());
    // Both new copies carry the same time, and the one made last comes first.
    EXPECT_EQ(titles(), (QStringList{"a", "novo", "b"}));
    EXPECT_EQ(store().items()[0].id, a.id) << "the copy of a joins its old entry";
    EXPECT_EQ(store().items()[0].sourceAppName, "Editor");
    EXPECT_EQ(indexOnDisk(), store().items());
    // Three entries have three payloads, so the copy of a made during the load leaves no second
    // payload behind.
    EXPECT_EQ(QDir(store().payloadDirectory()).entryList({"*.plist"}).size(), 3);
}

// A crash (kill -9) before a slow load arrives loses nothing copied meanwhile.
TEST_F(HistoryStoreTest, ACopyMadeWhileTheHistoryLoadsIsOnDiskBeforeItArrives) {
    add("a");
    add("b");
    sim.scheduler->drain();
    m_store.reset();
    store().load();
    sim.scheduler->setNow(sim.scheduler->now().addSecs(1)); // later, without running the queue
    store().add(textCapture("novo"));
    // The store's queue runs; the history's arrival on the main thread does not.
    store().payload(QUuid());
    ASSERT_FALSE(store().isLoaded());
    // The index is read directly because indexOnDisk() would drain the scheduler and let the
    // history arrive.
    const auto bytes = sim.fileSystem->read(store().indexPath());
    ASSERT_TRUE(bytes);
    QStringList onDisk;
    for (const ClipItem& item : HistoryIndex::decode(*bytes).items)
        onDisk << item.menuTitle();
    // The copy was not written alone: an index naming only "novo" would have cost a and b their
    // entries at the next start.
    EXPECT_EQ(onDisk, (QStringList{"novo", "b", "a"}));

    m_store.reset(); // the program dies before the history arrives
    relaunch();
    EXPECT_EQ(titles(), (QStringList{"novo", "b", "a"}));
}

// What the clipboard held at start becomes an entry unless the newest one holds it already,
// whether the history had arrived or not.
TEST_F(HistoryStoreTest, TheClipboardsContentAtStartIsRecordedOnceNotAtEveryStart) {
    struct Case {
        const char* name;
        QStringList before; // oldest first
        bool loaded;
        QStringList after;
    };
    // Lists before run oldest first and lists after newest first. With y then x, x is already
    // newest and stays as it is; with x then y, x moves to the front. The outcome must not depend
    // on whether loading has finished.
    const Case cases[] = {
        {"newest, loaded", {"y", "x"}, true, {"x", "y"}},   {"older, loaded", {"x", "y"}, true, {"x", "y"}},
        {"newest, loading", {"y", "x"}, false, {"x", "y"}}, {"older, loading", {"x", "y"}, false, {"x", "y"}},
        {"new, loading", {"y"}, false, {"x", "y"}},         {"empty history, loading", {}, false, {"x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store goes before its folder is deleted, so each case starts from nothing.
        m_store.reset();
        QDir(folder()).removeRecursively();
        for (const QString& text : c.before)
            add(text);
        sim.scheduler->drain();
        m_store.reset();
        store().load();
        if (c.loaded)
            sim.scheduler->drain();
        sim.scheduler->setNow(sim.scheduler->now().addSecs(1));
        store().addFoundAtStart(textCapture("x"));
        sim.scheduler->drain();
        EXPECT_EQ(titles(), c.after);
        EXPECT_EQ(indexOnDisk(), store().items());
        EXPECT_EQ(QDir(store().payloadDirectory()).entryList({"*.plist"}).size(), c.after.size());
        // When x was already the newest entry, its time of use must still be the earlier one, a
        // second or more behind the clock.
        if (!c.before.isEmpty() && c.before.last() == "x") {
            EXPECT_LT(store().items()[0].lastUsedAt, sim.scheduler->now())
                << "the newest entry made new again";
        }
    }
}

// Every file the store keeps, whole.
QByteArray allStoredBytes(const QString& folder) {
    QByteArray bytes;
    // Hidden files and subfolders are included, so leftovers under unexpected names are searched
    // as well.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

TEST_F(HistoryStoreTest, WhatTheUserDeletedIsNotRecordedAgainAtTheNextStartAndNotStored) {
    struct Case {
        const char* name;
        bool clearAll;
        bool loadedBeforeStart;
    };
    // Combines the two ways of deleting with the two moments at which the clipboard's content can
    // be reported, before and after the history has arrived.
    const Case cases[] = {
        {"deleted, start after the history arrived", false, true},
        {"deleted, start while it loads", false, false},
        {"cleared, start after the history arrived", true, true},
        {"cleared, start while it loads", true, false},
    };
    const QString secret = QStringLiteral("s3nh@-secreta");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.reset();
        QDir(folder()).removeRecursively();
        add("antes");
        const ClipItem copied = add(secret);
        if (c.clearAll)
            store().clear(false);
        else
            store().remove(copied.id);
        sim.scheduler->drain();
        m_store.reset();
        store().load();
        if (c.loadedBeforeStart)
            sim.scheduler->drain();
        // The clipboard still holds the deleted text when the program starts again. The store has
        // to recognise it without having kept it in any form that gives it away.
        store().addFoundAtStart(textCapture(secret));
        sim.scheduler->drain();
        EXPECT_FALSE(titles().contains(secret)) << titles().join(", ").toStdString();
        EXPECT_EQ(indexOnDisk(), store().items());

        const QByteArray stored = allStoredBytes(folder());
        EXPECT_FALSE(stored.contains(secret.toUtf8()));
        EXPECT_FALSE(stored.contains(copied.contentHash.toLatin1())) << "a plain hash can be looked up";
        // The hash is looked for as hexadecimal text above and as raw bytes here, since either
        // form would identify the content.
        EXPECT_FALSE(stored.contains(QByteArray::fromHex(copied.contentHash.toLatin1())));
    }
}

TEST_F(HistoryStoreTest, ADeletedContentCopiedAgainIsRecordedAndNoLongerKeptOut) {
    store().remove(add("de novo").id);
    sim.scheduler->drain();
    EXPECT_TRUE(QFile::exists(store().deletedPath()));
    // An ordinary copy is a new decision by the user, so it overrides the earlier deletion,
    // whereas content found at start does not.
    add("de novo");
    EXPECT_EQ(titles(), QStringList{"de novo"});
    sim.scheduler->drain();
    EXPECT_FALSE(QFile::exists(store().deletedPath())) << "nothing left to keep out";
}

TEST_F(HistoryStoreTest, OnlyTheLatestDeletionsAreKept) {
    // Raised far above the default of 50 so that many more entries can pile up before clear()
    // deletes them.
    limit = 1000;
    // Ten deletions more than fit, so the oldest have to be dropped.
    const qsizetype deletions = DeletedContents::kCapacity + 10;
    for (qsizetype i = 0; i < deletions; ++i)
        add(QString("apagado %1").arg(i));
    store().clear(false);
    relaunch();
    // The file is bounded by the capacity and does not grow with the number of deletions.
    EXPECT_LE(QFileInfo(store().deletedPath()).size(), (DeletedContents::kCapacity + 1) * 32);
    store().addFoundAtStart(textCapture(QString("apagado %1").arg(deletions - 1)));
    EXPECT_TRUE(store().items().isEmpty()) << "the latest deletion is kept out";
    // Its deletion has fallen out of the list, so the content is treated as never deleted and is
    // recorded.
    store().addFoundAtStart(textCapture("apagado 0"));
    EXPECT_EQ(titles(), QStringList{"apagado 0"}) << "the oldest was let go";
}

// Payloads may hold passwords; none may outlive its entry.
TEST_F(HistoryStoreTest, LoadDeletesFilesOfNoEntry) {
    const ClipItem kept = add("kept");
    sim.scheduler->drain();
    const QString orphan = idText(QUuid::createUuid());
    const QString items = folder() + "/Items/";
    // Covers the three shapes of leftover: a payload, a thumbnail, and a payload name with an
    // extra suffix. The index is sound here, so a file it does not name belongs to no entry and
    // may go, unlike after a damaged index.
    const QStringList orphans{items + orphan + ".plist", items + orphan + "-thumb.png",
                              items + orphan + ".plist.Xa12bc"};
    for (const QString& path : orphans)
        touch(path);
    touch(items + "notes.txt");

    relaunch();
    sim.scheduler->drain();
    for (const QString& path : orphans)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(filesExist(kept));
    EXPECT_TRUE(QFile::exists(items + "notes.txt")) << "not the store's";
}

TEST_F(HistoryStoreTest, AMissingIndexLeavesNoPayloadBehind) {
    const ClipItem a = add("a");
    sim.scheduler->drain();
    // A missing index counts as an empty history and not as damage, so the payload is deleted
    // instead of being turned back into an entry.
    QFile::remove(store().indexPath());
    relaunch();
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_FALSE(filesExist(a));
    EXPECT_TRUE(setAsideIndexes().isEmpty());
}

bool onlyOwnerMayAccess(const QString& path) {
    // Passes only if the path exists, its owner may read it, and none of the six bits for group
    // and others is set.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto permissions = QFileInfo(path).permissions();
    return QFileInfo::exists(path) && !(permissions & others) && (permissions & QFileDevice::ReadOwner);
}

TEST_F(HistoryStoreTest, TheHistoryIsReadableByItsOwnerOnly) {
    QDir().mkpath(folder() + "/Items");
    // Qt gives each class of user one hexadecimal digit, with the owner appearing twice, so 0x7755
    // is mode 0755 and 0x6644 below is 0644. Folder and index start out open to others, and the
    // store has to narrow them, not just create new files correctly.
    QFile::setPermissions(folder(), QFileDevice::Permissions(0x7755));
    writeIndex("[]");
    QFile::setPermissions(folder() + "/history.json", QFileDevice::Permissions(0x6644));
    ASSERT_FALSE(onlyOwnerMayAccess(folder()));

    // An image is used because it also produces a thumbnail file to check.
    store().add(imageCapture());
    const ClipItem image = store().items().first();
    sim.scheduler->drain();
    for (const QString& path : {folder(), store().payloadDirectory(), store().indexPath(),
                                store().payloadPath(image.id), store().thumbnailPath(image.id)})
        EXPECT_TRUE(onlyOwnerMayAccess(path)) << path.toStdString();
}

// Links standing where the store's own folder and files should be lead nowhere: the outside
// folder keeps its mode and contents, nothing there is read or listed, and the links are set
// aside. The store once made the linked folder owner-only, read the linked index and payloads,
// and deleted the outside files no entry named.
TEST_F(HistoryStoreTest, LinksInTheHistoryFolderLeadNowhereOutsideIt) {
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::setPermissions(outside.path(), QFileDevice::Permissions(0x7755)));
    const QUuid foreignId = QUuid::createUuid();
    const QString foreignPayload = outside.path() + "/" + idText(foreignId) + ".plist";
    // Payload and index outside are valid and match each other, so following either link would
    // show up as an entry or a changed file, not as a silent read error.
    const QByteArray payloadBytes = *textCapture("lá fora").payload.encoded();
    ASSERT_TRUE(sim.fileSystem->writeAtomically(foreignPayload, payloadBytes).ok);
    ClipItem foreign;
    foreign.id = foreignId;
    foreign.kind = ClipKind::text;
    foreign.text = "lá fora";
    foreign.contentHash = textCapture("lá fora").hash;
    const QByteArray foreignIndex = HistoryIndex::encode({foreign});
    ASSERT_TRUE(sim.fileSystem->writeAtomically(outside.path() + "/history.json", foreignIndex).ok);
    const QStringList outsideBefore = QDir(outside.path()).entryList(QDir::Files);

    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QFile::link(outside.path(), folder() + "/Items"));
    ASSERT_TRUE(QFile::link(outside.path() + "/history.json", folder() + "/history.json"));
    store().load();
    sim.scheduler->drain();
    ASSERT_TRUE(store().isLoaded());
    EXPECT_TRUE(store().items().isEmpty()) << "nothing read from outside";
    // Adding an entry makes the store write an index and a payload, which would land outside if
    // the links were still in use.
    add("cá dentro");
    sim.scheduler->drain();

    EXPECT_EQ(QFileInfo(outside.path()).permissions(), QFileDevice::Permissions(0x7755));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), outsideBefore);
    EXPECT_EQ(sim.fileSystem->read(foreignPayload), payloadBytes);
    EXPECT_EQ(sim.fileSystem->read(outside.path() + "/history.json"), foreignIndex);
    // A real folder now stands where the link was.
    EXPECT_TRUE(QFileInfo(store().payloadDirectory()).isDir() &&
                !QFileInfo(store().payloadDirectory()).isSymLink());
    EXPECT_TRUE(QFileInfo(folder() + "/Items.corrupt").isSymLink()) << "the link kept, set aside";
    EXPECT_FALSE(QFileInfo(store().indexPath()).isSymLink());
    EXPECT_EQ(indexOnDisk(), store().items());
}

// A FIFO where the index or a payload should be once held the load on open() for good.
TEST_F(HistoryStoreTest, SpecialFilesInTheHistoryAreSetAsideUnread) {
    const ClipItem a = add("a");
    sim.scheduler->drain();
    const QString fifoPayload = store().payloadDirectory() + "/" + idText(QUuid::createUuid()) + ".plist";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPayload).constData(), 0600), 0);
    // The FIFO needs the index's name, so the regular file has to go first.
    ASSERT_TRUE(QFile::remove(store().indexPath()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(store().indexPath()).constData(), 0600), 0);

    relaunch();
    EXPECT_EQ(titles(), QStringList{"a"}) << "made again from its payload";
    // A FIFO is not a regular file, so the usual helper, which lists only files, would miss it;
    // QDir::System brings it into the listing.
    const QStringList aside =
        QDir(folder()).entryList({"history.json.unreadable-*"}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_FALSE(QFileInfo(folder() + "/" + aside.first()).isFile()) << "the FIFO itself, moved";
    EXPECT_EQ(indexOnDisk(), store().items());
    EXPECT_TRUE(filesExist(a));
}

class ProgramHistoryStoreTest : public test::SimTest {};

// A limit that is not a number once read as 0 and emptied the history down to one entry.
TEST_F(ProgramHistoryStoreTest, TheLimitComesFromTheSuiteAndNonsenseMeansTheDefault) {
    const struct {
        QVariant stored;
        int kept;
    } cases[] = {{QVariant(QString("lots")), 5}, {QVariant(qint64(3)), 3}, {QVariant(qint64(0)), 1}};
    // This store takes its folder and limit from the context and not from arguments, which tests
    // the wiring the other tests bypass.
    HistoryStore store(context());
    EXPECT_EQ(store.directory(), Orbel::dataDirectory("Ambrix"));
    for (const auto& c : cases) {
        // The setting changes while the store exists, so the limit has to be read again when
        // entries are added. Five additions leave five under the default of 50, three under 3, and
        // one when 0 is raised to 1.
        context().defaults(kToolId)->set("maxItems", c.stored);
        store.clear(false);
        for (int i = 0; i < 5; ++i) {
            sim.scheduler->advance(1s);
            store.add(textCapture(QString::number(i)));
        }
        EXPECT_EQ(store.items().size(), c.kept) << c.stored.toString().toStdString();
    }
}

TEST(ThumbnailCacheTest, KeepsTheRecentlyUsedPicturesWithinItsBudget) {
    ThumbnailCache cache;
    // At four bytes a pixel one picture takes 720 × 405 × 4 = 1,166,400 bytes, so a hundred take
    // about 117 million, more than the budget allows.
    const QImage picture(720, 405, QImage::Format_ARGB32);
    std::vector<QUuid> ids;
    for (int i = 0; i < 100; ++i) {
        ids.push_back(QUuid::createUuid());
        cache.insert(ids.back(), picture);
        if (i > 0) {
            // Looking a picture up counts as using it. This keeps the first one alive through all
            // the insertions and makes the second the one used longest ago.
            ASSERT_TRUE(cache.find(ids.front())) << "used after every insertion, so kept";
        }
    }
    EXPECT_LE(cache.bytesHeld(), ThumbnailCache::kBudgetBytes);
    // Making room must not empty the cache: more than half of the budget stays in use.
    EXPECT_GT(cache.bytesHeld(), ThumbnailCache::kBudgetBytes / 2);
    EXPECT_TRUE(cache.find(ids.back()));
    EXPECT_FALSE(cache.find(ids[1])) << "the least recently used goes first";
    EXPECT_EQ(cache.find(ids.front())->size(), picture.size());
}

} // namespace
} // namespace orbel::ambrix
