#include "VaralFixture.h"

#include <QFile>

namespace orbel::vistrel::test {
namespace {

class VaralStoreFaultsTest : public VaralFixture {};

TEST_F(VaralStoreFaultsTest, NoDragStartsWhenTheExportCannotBeWritten) {
    const auto item = capture();
    const QString target = folderOf(*item) + "/" + item->fileName(ImageFormat::png);
    sim.fileSystem->failNextWrite(target);
    ASSERT_TRUE(store->add(item)); // the export itself succeeded; only its file is missing
    ASSERT_FALSE(exists(target));

    sim.fileSystem->failNextWrite(target); // and the export made for the drag fails too
    EXPECT_EQ(store->stagedCopy(*item), std::nullopt);
    EXPECT_TRUE(entries(store->stagingDirectory()).isEmpty());

    // Once the file can be written, the drag goes ahead.
    const auto staged = store->stagedCopy(*item);
    ASSERT_TRUE(staged);
    EXPECT_TRUE(exists(*staged));
}

TEST_F(VaralStoreFaultsTest, EmptyingTheVaralLeavesDragCopiesToTheirDay) {
    for (const bool persist : {true, false}) {
        settings->set(setting::varalPersist, persist);
        const auto item = added();
        const auto staged = store->stagedCopy(*item);
        ASSERT_TRUE(staged);
        const QString strayFile = store->directory() + "/LEIA-ME";
        sim.fileSystem->writeAtomically(strayFile, "fica");

        store->removeAll();
        sim.scheduler->drain();
        EXPECT_FALSE(exists(folderOf(*item))) << persist;
        // Another program may have just received the copy.
        EXPECT_TRUE(exists(*staged)) << persist;
        EXPECT_TRUE(exists(strayFile)) << persist;

        sim.scheduler->advance(std::chrono::hours(24) + std::chrono::seconds(1));
        relaunch();
        EXPECT_FALSE(exists(QFileInfo(*staged).path())) << persist;
    }
}

TEST_F(VaralStoreFaultsTest, EmptyingAVaralNotKeptDeletesEveryExport) {
    settings->set(setting::varalPersist, false);
    const auto listed = added();
    const auto removed = added();
    store->remove(*removed);
    sim.scheduler->drain();
    store->didEdit(*removed); // its editor was still open: exported again, outside the list
    ASSERT_TRUE(exists(exportPath(*removed)));

    store->removeAll();
    sim.scheduler->drain();
    EXPECT_TRUE(entries(store->directory()).isEmpty());
}

TEST_F(VaralStoreFaultsTest, ACaptureOpenInAnEditorOutlivesTrimmingUntilTheEditorCloses) {
    settings->set(setting::varalMaxItems, qint64(1));
    const auto open = added();
    auto hold = store->holdOpen(open->id());
    auto secondHold = store->holdOpen(open->id()); // a second view of the same capture
    changes.clear();

    const auto newer = added();
    EXPECT_EQ(changes, std::vector{Change::added});
    EXPECT_EQ(store->items(), (VaralStore::Items{newer, open}));
    EXPECT_TRUE(store->isHeldOpen(open->id()));

    hold.release();
    EXPECT_EQ(store->items().size(), 2); // still held by the other

    // Held captures are passed over, while the others still go, oldest first.
    const auto newest = added();
    EXPECT_EQ(store->items(), (VaralStore::Items{newest, open}));

    changes.clear();
    secondHold.release();
    EXPECT_FALSE(store->isHeldOpen(open->id()));
    EXPECT_EQ(changes, std::vector{Change::removed});
    EXPECT_EQ(store->items(), VaralStore::Items{newest});
    sim.scheduler->drain();
    EXPECT_FALSE(exists(folderOf(*open)));
}

} // namespace
} // namespace orbel::vistrel::test
