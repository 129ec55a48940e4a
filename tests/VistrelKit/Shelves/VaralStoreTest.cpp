/*
 * Checks the store of captures against a simulated file system: what it writes, restores, trims,
 * deletes and hands out for drags. An export is written as a capture is added or edited, while the
 * original, the record and deletions wait in a queue until the scheduler is drained. Tests
 * therefore look at the disk before or after a drain on purpose. relaunch() stands for quitting
 * and starting again, with a new store that reads back what the old one left.
 */
#include "VaralFixture.h"

#include "OrbelCore/Orbel.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace orbel::vistrel::test {
namespace {

using namespace std::chrono_literals;

class VaralStoreTest : public VaralFixture {};

// Lists are compared by id because a relaunch makes new items, whose pointers differ from the old
// ones.
QStringList idsOf(const VaralStore::Items& items) {
    QStringList ids;
    for (const auto& item : items)
        ids.append(item->id().toString());
    return ids;
}

TEST_F(VaralStoreTest, AKeptVaralComesBackAtTheNextLaunch) {
    EXPECT_EQ(store->directory(), Orbel::supportDirectory() + "/Vistrel/Varal");
    EXPECT_EQ(store->stagingDirectory(), Orbel::supportDirectory() + "/Vistrel/Arrastadas");

    const auto older = added(qRgb(200, 0, 0));
    const auto newer = added(qRgb(0, 200, 0));
    // The crop is there to be found again after the relaunch: it lives in the record, not in the
    // original image.
    newer->updateDocument([](EditDocument& d) { d.crop = QRectF(0, 0, 10, 10); });
    store->didEdit(*newer);
    EXPECT_EQ(changes, (std::vector{Change::added, Change::added, Change::edited}));

    // The export is written at once; the original and the record once the queue has run.
    const QString folder = folderOf(*newer);
    EXPECT_EQ(exportPath(*newer), folder + "/" + newer->fileName(ImageFormat::png));
    EXPECT_TRUE(exists(exportPath(*newer)));
    EXPECT_TRUE(newer->isExportCurrent());
    EXPECT_TRUE(newer->thumbnail().has_value());
    EXPECT_FALSE(exists(folder + "/item.json"));
    sim.scheduler->drain();
    QStringList expected = {newer->fileName(ImageFormat::png), "item.json", "original.png"};
    // The listing is sorted by name, and where the export falls in it depends on the export's own
    // name.
    expected.sort();
    EXPECT_EQ(entries(folder), expected);

    relaunch();
    EXPECT_EQ(changes, std::vector{Change::reloaded});
    ASSERT_EQ(idsOf(store->items()), idsOf({newer, older}));
    const CaptureItem& restored = *store->items().front();
    EXPECT_EQ(restored.document(), newer->document());
    EXPECT_EQ(restored.createdAt(), newer->createdAt());
    // The older capture is red and this one green, so images that had changed places would show.
    EXPECT_EQ(restored.image().pixel(5, 5), qRgb(0, 200, 0));
    // Every restored capture is exported afresh.
    EXPECT_TRUE(restored.isExportCurrent());
    EXPECT_EQ(exportPath(restored), exportPath(*newer));
}

// The kept captures are read on the store's queue: the list fills when they arrive, beside any
// capture taken meanwhile, and an emptying before they arrive keeps them out for good.
TEST_F(VaralStoreTest, KeptCapturesArriveAfterTheLoadBesideThoseTakenMeanwhile) {
    const auto kept = added(qRgb(200, 0, 0));
    sim.scheduler->drain();
    store = makeStore();
    changes.clear();
    // Made ahead of the load because capture() moves the clock, and between the load and the add
    // just the main thread's work is to run.
    const auto meanwhile = capture(qRgb(0, 0, 200));

    store->load();
    // Runs what waits for the main thread but not the store's queue, so the kept captures have not
    // been read yet.
    sim.scheduler->runMainThreadWork();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(changes.empty());
    store->add(meanwhile);
    sim.scheduler->drain();
    EXPECT_EQ(changes, (std::vector{Change::added, Change::reloaded}));
    // Captures that arrive late are sorted in, not put in front: the one taken meanwhile is newer
    // and stays first.
    ASSERT_EQ(idsOf(store->items()), idsOf({meanwhile, kept}));
    EXPECT_TRUE(store->items().back()->isExportCurrent());
    EXPECT_TRUE(exists(exportPath(*store->items().back())));

    store = makeStore();
    store->load();
    // The emptying comes while the reading is still queued. Neither the list nor the folder may
    // come back, now or at the relaunch below.
    store->removeAll();
    sim.scheduler->drain();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(exists(folderOf(*kept)));
    relaunch();
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(VaralStoreTest, AnEmptiedVaralGivesItsMemoryBackAfterTheQueueIsDone) {
    // A reference, so the checks below read the count as it stands at that moment.
    const int& releases = sim.application->memoryReleases;
    const auto first = added();
    const auto second = added();
    sim.scheduler->drain();
    store->remove(*first);
    sim.scheduler->drain();
    EXPECT_EQ(releases, 0) << "a capture is still on the varal";

    store->remove(*second);
    EXPECT_EQ(releases, 0) << "its folder is still being deleted";
    sim.scheduler->drain();
    EXPECT_EQ(releases, 1);

    added();
    added();
    store->removeAll();
    sim.scheduler->drain();
    // One release for the emptying as a whole, not one for each of the two captures: the count
    // goes from 1 to 2.
    EXPECT_EQ(releases, 2);
}

TEST_F(VaralStoreTest, AGivenFolderHasTheDragCopiesBesideIt) {
    // The drag copies get a folder next to the given one, not inside it. The store makes its own
    // folder on construction.
    const VaralStore elsewhere(*settings, home() + "/outro/Varal");
    EXPECT_TRUE(QFileInfo(home() + "/outro/Varal").isDir());
    EXPECT_EQ(elsewhere.stagingDirectory(), home() + "/outro/Arrastadas");
    EXPECT_FALSE(exists(home() + "/outro/Arrastadas")); // made by the first drag
}

TEST_F(VaralStoreTest, AVaralNotKeptHoldsOnlyExportsAndIsEmptiedAtTheNextLaunch) {
    const auto kept = added(); // from a run that kept the varal
    sim.scheduler->drain();
    settings->set(setting::varalPersist, false);

    const auto item = added();
    sim.scheduler->drain();
    // Just the export: neither the original nor the record is written, so there would be nothing
    // to restore this capture from.
    EXPECT_EQ(entries(folderOf(*item)), QStringList({item->fileName(ImageFormat::png)}));
    // A file of no capture, to show that a varal not kept is emptied whole; a kept one leaves such
    // files alone when it loads.
    QFile stray(store->directory() + "/notas.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();

    relaunch();
    EXPECT_TRUE(store->items().isEmpty());
    // Nothing was listed, so the load reports no change, although it deleted files.
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(entries(store->directory()).isEmpty());
    EXPECT_TRUE(exists(store->directory()));
}

// A damaged "item.json" once made the whole folder go, "original.png" included.
TEST_F(VaralStoreTest, ACaptureWhoseRecordIsLostIsMadeAgainFromItsImage) {
    const auto good = added();
    const auto noRecord = added(qRgb(0, 0, 200));
    const auto badRecord = added(qRgb(0, 200, 0));
    sim.scheduler->drain();
    QFile::remove(folderOf(*noRecord) + "/item.json");
    // Cut off in the middle, so the record is there but can't be parsed; the other capture has no
    // record at all.
    sim.fileSystem->writeAtomically(folderOf(*badRecord) + "/item.json", "{\"id\": 3");

    relaunch();
    // The rebuilt captures keep their ids and their places by age, though the records that held
    // both are gone.
    ASSERT_EQ(idsOf(store->items()), idsOf({badRecord, noRecord, good}));
    for (const auto& lost : {noRecord, badRecord}) {
        SCOPED_TRACE(lost->id().toString().toStdString());
        const CaptureItem& restored =
            **std::find_if(store->items().begin(), store->items().end(),
                           [&](const auto& item) { return item->id() == lost->id(); });
        EXPECT_EQ(restored.image().pixel(5, 5), lost->image().pixel(5, 5));
        // The date is taken from the file of the original, and the document starts out without
        // edits.
        EXPECT_EQ(restored.createdAt(), *sim.fileSystem->creationDate(folderOf(*lost) + "/original.png"));
        EXPECT_EQ(restored.document(), EditDocument());
        EXPECT_TRUE(exists(exportPath(restored)));
    }
    // The new records are written through the queue, so they are looked for after a drain.
    sim.scheduler->drain();
    EXPECT_EQ(CaptureRecord::load(folderOf(*badRecord))->id, badRecord->id()) << "a sound record written";
    // The unreadable record is set aside with its bytes unchanged, and not overwritten.
    EXPECT_EQ(sim.fileSystem->read(folderOf(*badRecord) + "/item.json.corrupt"), QByteArray("{\"id\": 3"));
    EXPECT_TRUE(CaptureRecord::load(folderOf(*noRecord)).has_value());
}

TEST_F(VaralStoreTest, LoadDeletesFoldersWithoutAReadableImageAndLeavesOtherEntries) {
    const auto good = added();
    const auto noOriginal = added();
    const auto notAnImage = added();
    sim.scheduler->drain();
    // Three kinds of folder with nothing to restore: one without its original, one whose original
    // is no image, and one that is empty. The loose file is no capture folder and has to stay.
    QFile::remove(folderOf(*noOriginal) + "/original.png");
    sim.fileSystem->writeAtomically(folderOf(*notAnImage) + "/original.png", "no png here");
    const QString emptyFolder = store->directory() + "/vazia";
    QDir().mkpath(emptyFolder);
    const QString strayFile = store->directory() + "/LEIA-ME";
    sim.fileSystem->writeAtomically(strayFile, "fica");

    relaunch();
    ASSERT_EQ(idsOf(store->items()), idsOf({good}));
    for (const auto& broken : {noOriginal, notAnImage})
        EXPECT_FALSE(exists(folderOf(*broken))) << broken->id().toString().toStdString();
    EXPECT_FALSE(exists(emptyFolder));
    EXPECT_TRUE(exists(strayFile));
    EXPECT_TRUE(exists(folderOf(*good) + "/original.png"));
}

// A quit waits for the store's queue, so the reading back stops once the store is gone: the
// captures it did not reach stay on disk as they were, for the next launch.
TEST_F(VaralStoreTest, ReadingBackStopsWhenNoLongerWantedAndLeavesTheRestAsTheyWere) {
    const std::vector kept = {added(), added(), added()};
    sim.scheduler->drain();
    for (const int wanted : {0, 1, 3}) {
        SCOPED_TRACE(wanted);
        // With the exports deleted first, those found after the call are the ones it wrote.
        for (const auto& item : kept)
            QFile::remove(exportPath(*item));
        int asked = 0;
        // The callback is asked before a capture is read. For wanted = 1 it answers 0 < 1, yes,
        // then 1 < 1, no, so one capture is restored and two are left alone.
        const VaralStore::Restored found =
            VaralStore::restoreAll(store->directory(), settings->exportOptions(), [&] { return asked++ < wanted; });
        EXPECT_EQ(found.items.size(), wanted);
        int exported = 0;
        for (const auto& item : kept) {
            // Stopping early must not pass for a damaged capture: the folders not reached keep
            // their original and record.
            EXPECT_TRUE(exists(folderOf(*item) + "/original.png"));
            EXPECT_TRUE(exists(folderOf(*item) + "/item.json"));
            exported += exists(exportPath(*item)) ? 1 : 0;
        }
        EXPECT_EQ(exported, wanted) << "exported afresh";
    }
}

TEST_F(VaralStoreTest, AFullVaralLetsItsOldestGoBeforeTheNewOneArrives) {
    struct Case {
        qint64 limit;
        int kept;
    };
    // A limit of 0 or below counts as 1, so the varal always has room for the newest capture. In
    // each case it is filled to the limit first, so that one more has to push the oldest out.
    for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.limit);
        store->removeAll();
        settings->set(setting::varalMaxItems, qint64(c.limit));
        std::vector<std::shared_ptr<CaptureItem>> captures;
        for (int i = 0; i < c.kept; ++i)
            captures.push_back(added());
        changes.clear();

        const auto newest = added();
        // The order matters to whoever listens: at the removal the new capture has not been
        // announced yet.
        EXPECT_EQ(changes, (std::vector{Change::removed, Change::added}));
        ASSERT_EQ(store->items().size(), c.kept);
        EXPECT_EQ(store->items().front(), newest);
        EXPECT_FALSE(store->items().contains(captures.front())); // the oldest left
        sim.scheduler->drain();
        EXPECT_FALSE(exists(folderOf(*captures.front())));
    }
}

TEST_F(VaralStoreTest, AFolderIsDeletedAfterTheWritesQueuedBeforeIt) {
    const auto item = added();
    store->remove(*item);
    EXPECT_EQ(changes, (std::vector{Change::added, Change::removed}));
    EXPECT_TRUE(store->items().isEmpty());
    // The deletion takes its turn behind those writes. Were it to run ahead of them, they could
    // bring the folder back.
    sim.scheduler->drain(); // the original and the record were queued first
    EXPECT_FALSE(exists(folderOf(*item)));
}

TEST_F(VaralStoreTest, ASwitchToJpegReplacesThePngExportAtTheNextEdit) {
    const auto item = added();
    const QString png = exportPath(*item);
    ASSERT_TRUE(png.endsWith(".png"));

    settings->set(setting::format, ImageFormat::jpeg);
    // The edit is what exports again. The new format has another file name, so the old export
    // would stay behind unless it was deleted.
    store->didEdit(*item);
    const QString jpg = exportPath(*item);
    EXPECT_EQ(jpg, folderOf(*item) + "/" + item->fileName(ImageFormat::jpeg));
    EXPECT_TRUE(exists(jpg));
    EXPECT_FALSE(exists(png));
    EXPECT_EQ(item->exportInfo()->format, ImageFormat::jpeg);
    EXPECT_TRUE(sim.fileSystem->read(jpg)->startsWith("\xFF\xD8")); // a JPEG stream
}

TEST_F(VaralStoreTest, EveryDragGetsALinkOfItsOwnToTheExport) {
    const auto item = added();
    const auto first = store->stagedCopy(*item);
    const auto second = store->stagedCopy(*item);
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    // Each copy sits in a subfolder of its own, so both can bear the export's plain file name,
    // which is what the receiving program gets to see.
    for (const QString& staged : {*first, *second}) {
        const QFileInfo info(staged);
        EXPECT_EQ(info.fileName(), item->fileName(ImageFormat::png));
        EXPECT_EQ(QFileInfo(info.path()).path(), store->stagingDirectory());
        // Both paths lead to the same file on disk, so no image data was written a second time.
        EXPECT_TRUE(std::filesystem::equivalent(staged.toStdString(), exportPath(*item).toStdString()));
    }
    EXPECT_EQ(entries(store->stagingDirectory()).size(), 2);
}

TEST_F(VaralStoreTest, ADragCopyIsMadeWhereNoLinkCanBe) {
    const auto item = added();
    sim.fileSystem->failNextLink(exportPath(*item));
    const auto staged = store->stagedCopy(*item);
    ASSERT_TRUE(staged);
    EXPECT_NE(*staged, exportPath(*item));
    // Here it is a separate file with the same bytes, unlike the link of the test before.
    EXPECT_FALSE(std::filesystem::equivalent(staged->toStdString(), exportPath(*item).toStdString()));
    EXPECT_EQ(sim.fileSystem->read(*staged), sim.fileSystem->read(exportPath(*item)));
}

TEST_F(VaralStoreTest, WithoutAStagingFolderTheDragCarriesTheExportItself) {
    const auto item = added();
    // A plain file under that name keeps the folder from being made, so there is no place for a
    // link or a copy.
    sim.fileSystem->writeAtomically(store->stagingDirectory(), "a file where the folder should be");
    EXPECT_EQ(store->stagedCopy(*item), exportPath(*item));
}

TEST_F(VaralStoreTest, DragCopiesAreDeletedOnceADayOld) {
    const auto item = added();
    const QString dayOld = *store->stagedCopy(*item);
    // At this point the first copy is a second short of a day. After 2 s more it is 24 h and 1 s
    // old and the second one 2 s, so the relaunch deletes just the first.
    sim.scheduler->advance(24h - 1s);
    const QString younger = *store->stagedCopy(*item);
    EXPECT_TRUE(exists(dayOld)); // not older than a day yet

    sim.scheduler->advance(2s);
    relaunch();
    EXPECT_FALSE(exists(QFileInfo(dayOld).path()));
    EXPECT_TRUE(exists(younger));
}

// The varal's folders are never followed out of. With "Varal" linked elsewhere an export was
// written there; a linked capture folder, "original.png" or "item.json" was read from outside; a
// linked "Arrastadas" had its day-old entries deleted.
TEST_F(VaralStoreTest, LinksInTheVaralLeadNowhereOutsideIt) {
    QTemporaryDir outside;
    // Lists every path outside with its contents in hex, so a file that was added, deleted or
    // changed makes two snapshots differ.
    const auto snapshot = [&] {
        QStringList files;
        QDirIterator it(outside.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << path + " " + QString::fromLatin1(sim.fileSystem->read(path).value_or("").toHex());
        }
        files.sort();
        return files;
    };
    // Puts a link to something outside in the place of one of the store's own entries. What really
    // stands there is removed first, since QFile::link() does not replace an existing file. An
    // empty second name links to the outside folder itself.
    const auto linkOut = [&](const QString& ours, const QString& theirs) {
        ASSERT_TRUE(QFileInfo(ours).isSymLink() || !exists(ours) ||
                    std::filesystem::remove_all(ours.toStdString()));
        ASSERT_TRUE(QFile::link(outside.path() + "/" + theirs, ours));
    };

    // Captures whose folder, original or record lead outside.
    const auto linkedFolder = added(qRgb(200, 0, 0));
    const auto linkedOriginal = added(qRgb(0, 200, 0));
    const auto linkedRecord = added(qRgb(0, 0, 200));
    sim.scheduler->drain();
    // Moved out and linked back, so that following the link would find a complete, valid capture.
    ASSERT_TRUE(QDir().rename(folderOf(*linkedFolder), outside.path() + "/captura"));
    linkOut(folderOf(*linkedFolder), "captura");
    ASSERT_TRUE(QFile::copy(folderOf(*linkedOriginal) + "/original.png", outside.path() + "/original.png"));
    linkOut(folderOf(*linkedOriginal) + "/original.png", "original.png");
    CaptureRecord foreign = linkedRecord->record();
    // Makes the outside record tell itself apart: if it were read, this crop would turn up in the
    // restored document.
    foreign.document.crop = QRectF(0, 0, 4, 4);
    ASSERT_TRUE(sim.fileSystem->writeAtomically(outside.path() + "/item.json", *foreign.encode()).ok);
    linkOut(folderOf(*linkedRecord) + "/item.json", "item.json");
    // A day-old entry where the drag copies would be.
    ASSERT_TRUE(QDir().mkpath(outside.path() + "/antigo"));
    // Two days old, so a clean-up that followed the linked staging folder would delete it.
    sim.fileSystem->pinCreationDate(outside.path() + "/antigo", sim.scheduler->now().addDays(-2));
    linkOut(store->stagingDirectory(), "");
    const QStringList before = snapshot();

    relaunch();
    sim.scheduler->drain();
    // One of the three survives. The linked folder is not read, the linked original counts as no
    // image and costs its capture the folder, and the linked record is passed over for a new one.
    ASSERT_EQ(idsOf(store->items()), idsOf({linkedRecord}));
    EXPECT_EQ(store->items().front()->document(), EditDocument()) << "made again from its image";
    EXPECT_FALSE(exists(folderOf(*linkedOriginal)));
    // A drag still works although the staging folder was a link, and the snapshot below shows that
    // nothing was written through it.
    EXPECT_TRUE(store->stagedCopy(*store->items().front()).has_value());
    sim.scheduler->drain();
    EXPECT_EQ(snapshot(), before);

    // The whole varal linked elsewhere: the link is set aside and the exports stay inside.
    store.reset();
    // The old store is gone and its queue drained, so the folder can be swapped for a link before
    // the next store finds it.
    linkOut(Orbel::supportDirectory() + "/Vistrel/Varal", "");
    store = makeStore();
    const auto item = added();
    sim.scheduler->drain();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(QFileInfo(store->directory()).isDir() && !QFileInfo(store->directory()).isSymLink());
    // The link was renamed, not deleted, and a real folder stands in its place.
    EXPECT_TRUE(QFileInfo(store->directory() + ".corrupt").isSymLink());
    EXPECT_TRUE(exportPath(*item).startsWith(store->directory() + "/"));
    EXPECT_TRUE(exists(exportPath(*item)));
}

TEST_F(VaralStoreTest, EmptyingAnEmptyVaralStillTellsOnce) {
    store->removeAll();
    // Whoever listens hears of the emptying even when there was nothing to remove.
    EXPECT_EQ(changes, std::vector{Change::removed});
}

} // namespace
} // namespace orbel::vistrel::test
