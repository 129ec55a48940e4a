/*
 * Runs the clipboard monitor against a simulated clipboard, window list and clock, and checks what
 * ends up in the history store. A test copies something, lets simulated time pass so that the
 * monitor notices and reads it, then compares the store's texts, newest first. The monitor works
 * in two ways, by polling or by reported changes, and the simulated clipboard's reportsChanges
 * flag decides which; tests stop the monitor before changing the flag and start it afterwards. The
 * settings are shared with the running monitor, so pausing or changing a filter applies to the
 * next copy without a restart.
 */
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PasteService.h"
#include "tests/support/SimTest.h"

#include <QBuffer>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
using platform::PasteboardItem;
namespace Type = platform::PasteboardType;

// Encodes a real PNG in memory, so that the monitor has something it can decode. The buffer writes
// straight into the byte array, which holds the file once save returns.
QByteArray pngOf(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The monitor over the simulated clipboard, with the store and settings the tool gives it.
class ClipboardMonitorTest : public test::SimTest {
protected:
    // The monitor gets references to the store and the settings, so both must exist before it. It
    // starts on a clipboard no test has touched yet.
    void SetUp() override {
        test::SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<HistoryStore>(home() + "/Ambrix", [] { return 50; });
        monitor = std::make_unique<ClipboardMonitor>(*store, *settings, context().toast());
        monitor->start();
    }
    // Reverse order of SetUp: the monitor goes before the store and settings it refers to, and all
    // three before the simulated platform is taken down.
    void TearDown() override {
        monitor.reset();
        store.reset();
        settings.reset();
        test::SimTest::TearDown();
    }

    // Someone copies, with the application in front.
    void copy(const QList<PasteboardItem>& items, const QString& identity = "org.example.Editor") {
        // The application is put in front before the clipboard changes, so the source is already
        // right if the change is read at once. The same process id, 42, links the front window to
        // the running application.
        sim.workspace->running = {{identity, 42, "Editor"}};
        sim.windows->frontmostPid = 42;
        sim.pasteboard->copy(items);
    }
    // One poll later, with every answer in.
    void poll() {
        // Advancing the clock lets the poll come due; draining then runs the work it queued, so a
        // test can look at the store right after.
        sim.scheduler->advance(350ms);
        sim.scheduler->drain();
    }
    QStringList texts() const {
        QStringList result;
        for (const ClipItem& item : store->items())
            result << item.text.value_or("<none>");
        return result;
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
};

TEST_F(ClipboardMonitorTest, ACopyIsRecordedWithTheApplicationInFront) {
    copy({PasteboardItem::text("hello")});
    poll();
    ASSERT_EQ(texts(), QStringList{"hello"});
    EXPECT_EQ(store->items()[0].sourceBundleID, "org.example.Editor");
    EXPECT_EQ(store->payload(store->items()[0].id)->items[0].value(Type::plainText), "hello");
}

TEST_F(ClipboardMonitorTest, AnIdlePollAsksTheClipboardNothing) {
    copy({PasteboardItem::text("once")});
    poll();
    // Taken after the copy has been recorded. The 20 polls that follow cover 7 seconds of
    // simulated time and must not add a single read, since an unchanged clipboard needs none.
    const int reads = sim.pasteboard->reads;
    for (int i = 0; i < 20; ++i)
        poll();
    EXPECT_EQ(sim.pasteboard->reads, reads);
    EXPECT_EQ(texts(), QStringList{"once"});
}

TEST_F(ClipboardMonitorTest, WhereChangesAreReportedNothingPollsAndEachReportIsRead) {
    // The fixture has already started the monitor in polling mode, so it is stopped here and
    // started again once the clipboard reports its changes.
    monitor->stop();
    sim.pasteboard->reportsChanges = true;
    monitor->start();
    EXPECT_TRUE(sim.scheduler->repeatingIntervals().empty()) << "a poll wakes the program while idle";
    copy({PasteboardItem::text("first")});
    sim.scheduler->drain();
    sim.scheduler->advance(1s);
    copy({PasteboardItem::text("second")});
    sim.scheduler->drain();
    EXPECT_EQ(texts(), QStringList({"second", "first"}));
    monitor->stop();
    copy({PasteboardItem::text("while off")});
    sim.scheduler->drain();
    EXPECT_EQ(texts(), QStringList({"second", "first"}));
}

// The main thread busy (a launch, a long layout) while copies follow one another: each was
// read as it was made, and each is recorded once the main thread is free.
TEST_F(ClipboardMonitorTest, EveryReportedChangeIsRecordedEvenWhenSeveralComeBeforeTheEventLoopRuns) {
    monitor->stop();
    sim.pasteboard->reportsChanges = true;
    monitor->start();
    for (const char* text : {"one", "two", "three"})
        copy({PasteboardItem::text(text)});
    sim.scheduler->drain();
    EXPECT_EQ(texts(), QStringList({"three", "two", "one"}));
}

TEST_F(ClipboardMonitorTest, TheContentAtTheFirstStartIsRecordedNotThatOfALaterOne) {
    for (const bool reports : {false, true}) {
        SCOPED_TRACE(reports ? "changes reported" : "polled");
        // The monitor refers to the store, so it has to go before the store is replaced below.
        monitor.reset();
        // An empty history of its own: one the user cleared would keep the cleared content out.
        store = std::make_unique<HistoryStore>(home() + (reports ? "/Ambrix-reported" : "/Ambrix-polled"),
                                               [] { return 50; });
        sim.pasteboard->reportsChanges = reports;
        // Copied while no monitor exists, so only the record option of the start below can bring
        // it into the history.
        copy({PasteboardItem::text("before the start")});
        monitor = std::make_unique<ClipboardMonitor>(*store, *settings, context().toast());
        monitor->start(ClipboardMonitor::AtStart::record);
        copy({PasteboardItem::text("after the start")});
        poll();
        EXPECT_EQ(texts(), QStringList({"after the start", "before the start"}));
        monitor->stop();
        copy({PasteboardItem::text("while off")});
        // Started without the record option, the monitor takes the content present now as already
        // seen, although it changed since the stop.
        monitor->start();
        poll();
        EXPECT_EQ(texts(), QStringList({"after the start", "before the start"}));
    }
}

TEST_F(ClipboardMonitorTest, WhatWasCopiedBeforeTheStartIsNotRecorded) {
    monitor->stop();
    copy({PasteboardItem::text("while off")});
    poll();
    monitor->start();
    poll();
    EXPECT_TRUE(texts().isEmpty());
    // Two copies before a single poll: the first one, with both its items, is gone by then and
    // leaves no entry.
    copy({PasteboardItem::text("first"), PasteboardItem::text("ignored")});
    copy({PasteboardItem::text("second")});
    poll();
    EXPECT_EQ(texts(), QStringList{"second"})
        << "two copies within one interval: the one present at the poll";
}

TEST_F(ClipboardMonitorTest, ACopyMadeWhilePausedIsNeverRecorded) {
    settings->setPaused(true);
    copy({PasteboardItem::text("secret-ish")});
    poll();
    settings->setPaused(false);
    // The paused copy is still on the clipboard when recording resumes. This poll checks that it
    // counts as seen and is not picked up late.
    poll();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(ClipboardMonitorTest, SkippedConcealedAndIgnoredCopiesAreNotRecorded) {
    // The plain text is readable next to the marker, so it is the marker that must keep the copy
    // out.
    copy({PasteboardItem{{{Type::plainText, "pw"}, {Type::concealed, "secret"}}}});
    poll();
    copy({PasteboardItem{{{Type::plainText, "tmp"}, {Type::transient, ""}}}});
    poll();
    copy({PasteboardItem::text("from keepass")}, "org.keepassxc.KeePassXC");
    poll();
    EXPECT_TRUE(texts().isEmpty());

    // The same content as the first copy is now recorded, which shows that the setting, read while
    // the monitor runs, was what held it back.
    settings->setIgnoreConcealed(false);
    copy({PasteboardItem{{{Type::plainText, "pw"}, {Type::concealed, "secret"}}}});
    poll();
    EXPECT_EQ(texts(), QStringList{"pw"});
}

TEST_F(ClipboardMonitorTest, AnOwnerThatDoesNotAnswerRecordsNothing) {
    sim.pasteboard->ownerUnresponsive = true;
    copy({PasteboardItem::text("lost")});
    // Set again after the copy, so that the poll finds the owner unresponsive whatever the copy
    // does to the flag.
    sim.pasteboard->ownerUnresponsive = true;
    poll();
    EXPECT_TRUE(texts().isEmpty());
    // A second poll after the owner is gone checks that the failed read leaves no late or empty
    // entry.
    sim.pasteboard->ownerQuits();
    poll();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(ClipboardMonitorTest, OurOwnWriteIsNotRecordedButTheSameCopyFromElsewhereBumpsTheEntry) {
    copy({PasteboardItem::text("a")});
    poll();
    copy({PasteboardItem::text("b")});
    poll();
    ASSERT_EQ(texts(), (QStringList{"b", "a"}));
    PasteService paste(*store, *monitor, *settings, context().toast());
    ASSERT_TRUE(paste.write(store->items()[1], false));
    // The monitor knows the tool's own write by its change count: as long as that equals the
    // clipboard's current count, the poll has nothing to record.
    EXPECT_EQ(monitor->ownChangeCount(), sim.pasteboard->changeCount());
    poll();
    EXPECT_EQ(texts(), (QStringList{"b", "a"})) << "our write made no entry and moved none";
    // The id of entry "a", kept to show that the copy from elsewhere moves the existing entry to
    // the front instead of replacing it with a new one.
    const QUuid id = store->items()[1].id;
    copy({PasteboardItem::text("a")});
    poll();
    EXPECT_EQ(texts(), (QStringList{"a", "b"}));
    EXPECT_EQ(store->items()[0].id, id);
}

TEST_F(ClipboardMonitorTest, AnImageIsRecordedWithItsSizeHashAndThumbnail) {
    const QByteArray png = pngOf(1600, 900);
    copy({PasteboardItem::png(png)});
    poll();
    ASSERT_EQ(store->items().size(), 1);
    const ClipItem& item = store->items()[0];
    EXPECT_EQ(item.kind, ClipKind::image);
    EXPECT_EQ(item.menuTitle(), QString::fromUtf8("Imagem 1600 × 900"));
    EXPECT_EQ(item.contentHash, contentHash(png)) << "the image data itself, without prefix";
    const QImage thumbnail(store->thumbnailPath(item.id));
    // The thumbnail is scaled by 0.45 with its proportions kept: 1600 × 0.45 = 720 and 900 × 0.45
    // = 405.
    EXPECT_EQ(thumbnail.size(), QSize(720, 405));
    EXPECT_TRUE(store->thumbnails().find(item.id));
}

TEST_F(ClipboardMonitorTest, AnImageThatDoesNotDecodeIsStillRecordedWithoutThumbnail) {
    // The bytes claim to be a PNG but cannot be decoded, so no size is known and the title falls
    // back to the bare word.
    copy({PasteboardItem::png("not a png at all")});
    poll();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].menuTitle(), "Imagem");
    EXPECT_FALSE(QFile::exists(store->thumbnailPath(store->items()[0].id)));
}

} // namespace
} // namespace orbel::ambrix
