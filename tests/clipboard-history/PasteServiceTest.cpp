/*
 * Tests how a history entry gets back onto the clipboard and, if allowed, into the window it was
 * chosen for. Entries are recorded in a store, written to a simulated pasteboard, and followed by
 * a paste chord once the simulated clock has moved on. Writing comes first and does not depend on
 * the chord, which needs auto-paste, the accessibility permission and the target window in front.
 * Time passes only when a test advances the scheduler, so delays can be checked to the
 * millisecond.
 */
#include "clipboard-history/PasteService.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "tests/support/SimTest.h"

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;
using platform::InputTarget;
using platform::PasteboardItem;
namespace Type = platform::PasteboardType;

class PasteServiceTest : public test::SimTest {
protected:
    // Built in order of dependence: the monitor takes the store and settings, and the paste
    // service takes the monitor as well.
    void SetUp() override {
        test::SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<HistoryStore>(home() + "/Ambrix", [] { return 50; });
        monitor = std::make_unique<ClipboardMonitor>(*store, *settings, context().toast());
        paste = std::make_unique<PasteService>(*store, *monitor, *settings, context().toast());
        // Permission is granted by default, so a test of its absence has to take it away.
        sim.permissions->setAccessibilityTrusted(true);
    }
    // Releases in the reverse of the order of building, so nothing outlives what it was given a
    // reference to.
    void TearDown() override {
        paste.reset();
        monitor.reset();
        store.reset();
        settings.reset();
        test::SimTest::TearDown();
    }

    // Simulated time moves on first, so that successive records do not share a moment. Nothing
    // here is pinned, so the entry just recorded is at the front.
    ClipItem record(const Capture& capture) {
        sim.scheduler->advance(1s);
        store->add(capture);
        return store->items()[0];
    }
    // Two pasteboard items, of which only the first has HTML. The second one's text shows whether
    // a plain-text write wrongly gathers more than the first item.
    ClipItem richText() {
        Capture capture;
        capture.text = "bold";
        capture.hasRichText = true;
        capture.payload.items = {{{Type::html, "<b>bold</b>"}, {Type::plainText, "bold"}},
                                 {{Type::plainText, "second"}}};
        capture.hash = contentHash("text:bold");
        return record(capture);
    }
    ClipItem file(bool withPayload) {
        Capture capture;
        capture.kind = ClipKind::file;
        capture.text = "a.txt\nb.txt";
        capture.filePaths = QStringList{"/home/ana/a.txt", "/home/ana/b.txt"};
        if (withPayload)
            capture.payload.items = {
                {{Type::fileURL, "file:///home/ana/a.txt\r\nfile:///home/ana/b.txt\r\n"}}};
        // The digit is 1 with a payload and 0 without, which gives the two variants different
        // hashes and so makes them separate entries.
        capture.hash = contentHash(QByteArray("file:") + char('0' + withPayload));
        const ClipItem item = record(capture);
        if (!withPayload) {
            // Pending work is finished before the payload file is removed; a write still queued
            // could otherwise bring the file back.
            sim.scheduler->drain();
            QFile::remove(store->payloadPath(item.id));
        }
        return item;
    }
    // Flattens the types of all items into one list, so it does not show which item a type came
    // from.
    QStringList pastedTypes() const {
        QStringList types;
        for (const PasteboardItem& item : sim.pasteboard->items)
            types << item.types();
        return types;
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
    std::unique_ptr<PasteService> paste;
};

TEST_F(PasteServiceTest, WritesRestoreEveryTypeOrPlainTextOnly) {
    const ClipItem item = richText();
    ASSERT_TRUE(paste->write(item, false));
    EXPECT_EQ(sim.pasteboard->items.size(), 2);
    EXPECT_EQ(sim.pasteboard->items[0].data(Type::html), "<b>bold</b>");
    // The count noted by the monitor must match the pasteboard's after each write; that is how it
    // can tell this change from another program's copy.
    EXPECT_EQ(monitor->ownChangeCount(), sim.pasteboard->changeCount());

    ASSERT_TRUE(paste->write(item, true));
    EXPECT_EQ(sim.pasteboard->items, QList<PasteboardItem>{PasteboardItem::text("bold")})
        << "only the plain text of the first item that has one";
    EXPECT_EQ(monitor->ownChangeCount(), sim.pasteboard->changeCount());
}

TEST_F(PasteServiceTest, FilesAreWrittenAsCopiedOrAsTheirPaths) {
    ASSERT_TRUE(paste->write(file(true), false));
    EXPECT_EQ(pastedTypes(), QStringList{Type::fileURL});
    // Without a payload the full paths are written, one per line, and not the entry's text, which
    // holds just the file names.
    ASSERT_TRUE(paste->write(file(false), false));
    EXPECT_EQ(sim.pasteboard->items,
              QList<PasteboardItem>{PasteboardItem::text("/home/ana/a.txt\n/home/ana/b.txt")});
}

// An image has no plain text to reduce to, so the request for plain text gives way to the stored
// payload.
TEST_F(PasteServiceTest, AnImageWithPlainTextAskedIsWrittenWhole) {
    Capture capture;
    capture.kind = ClipKind::image;
    capture.payload.items = {{{Type::png, "png"}}};
    capture.hash = contentHash("png");
    ASSERT_TRUE(paste->write(record(capture), true));
    EXPECT_EQ(pastedTypes(), QStringList{Type::png});
}

TEST_F(PasteServiceTest, AnEntryWithNothingToWriteBeepsAndLeavesTheClipboard) {
    Capture capture;
    capture.kind = ClipKind::image;
    capture.hash = contentHash("gone");
    // The entry has neither text nor paths, so once its payload file is gone nothing remains to
    // write.
    const ClipItem item = record(capture);
    sim.scheduler->drain();
    QFile::remove(store->payloadPath(item.id));
    sim.pasteboard->copyText("before");
    EXPECT_FALSE(paste->paste(item, false, std::nullopt));
    EXPECT_EQ(sim.sound->beeps, 1);
    EXPECT_EQ(sim.pasteboard->items, QList<PasteboardItem>{PasteboardItem::text("before")});
}

// One course of events between choosing an entry and pasting it. pastedAfter is the delay in
// seconds until the chord is sent, and no value means that it must not be sent at all.
struct TargetCase {
    const char* name;
    bool activeAtFirst;
    bool activationWorks;
    bool stolenBeforeKeys;
    std::optional<double> pastedAfter;
};

class PasteDecisionTest : public PasteServiceTest, public ::testing::WithParamInterface<TargetCase> {};

// The target has to be in front when the chord is due, not just when the entry was chosen. If
// another window is in front at first, the target is activated and gets more time.
TEST_P(PasteDecisionTest, PastesOnlyIntoTheWindowItWasChosenFor) {
    const TargetCase& c = GetParam();
    const InputTarget editor{7, 42, "Gedit"};
    const InputTarget other{9, 43, "Firefox"};
    sim.syntheticInput->active = c.activeAtFirst ? editor : other;
    sim.syntheticInput->activationWorks = c.activationWorks;
    sim.syntheticInput->held = platform::ModifierFlag::shift;

    // Recording the entry advances the clock by a second, but that happens before paste starts and
    // does not count towards its delay.
    ASSERT_TRUE(paste->paste(richText(), false, editor));
    EXPECT_EQ(sim.pasteboard->items.size(), 2) << "written whatever happens next";
    // The front window changes after the paste was scheduled, so a check made only at the start
    // would miss it.
    if (c.stolenBeforeKeys)
        sim.syntheticInput->active = other;
    if (!c.pastedAfter) {
        // A second is well past both delays used below, so a chord that was merely late would show
        // up.
        sim.scheduler->advance(1s);
        EXPECT_TRUE(sim.syntheticInput->posts.empty());
        return;
    }
    // Stops a millisecond short of the delay and then steps over it: for 0.06 the chord must be
    // missing at 0.059 and present at 0.061.
    sim.scheduler->advance(platform::Duration(*c.pastedAfter - 0.001));
    EXPECT_TRUE(sim.syntheticInput->posts.empty()) << "the target is given time first";
    sim.scheduler->advance(2ms);
    ASSERT_EQ(sim.syntheticInput->posts.size(), 1u);
    EXPECT_EQ(sim.syntheticInput->posts[0].target, editor);
    EXPECT_EQ(sim.syntheticInput->posts[0].releasedModifiers, platform::ModifierFlag::shift)
        << "the shortcut's Shift does not reach the paste";
}

// A window already in front gets 60 ms, one that must be brought back 220 ms. The names become
// part of the test names, where GoogleTest does not accept blanks.
INSTANTIATE_TEST_SUITE_P(Targets, PasteDecisionTest,
                         ::testing::Values(TargetCase{"AlreadyInFront", true, true, false, 0.06},
                                           TargetCase{"BroughtBack", false, true, false, 0.22},
                                           TargetCase{"DoesNotComeBack", false, false, false, std::nullopt},
                                           TargetCase{"AnotherWindowTakesTheFront", true, true, true,
                                                      std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasteServiceTest, NothingIsTypedWithAutoPasteOffOrWithoutTrust) {
    const InputTarget editor{7, 42, "Gedit"};
    sim.syntheticInput->active = editor;
    settings->setAutoPaste(false);
    paste->paste(richText(), false, editor);
    sim.scheduler->advance(1s);
    EXPECT_TRUE(sim.syntheticInput->posts.empty());

    // Auto-paste is on again, so the missing permission is the one thing in the way. The prompt
    // count of 1 covers both attempts: the first, with auto-paste off, must not ask.
    settings->setAutoPaste(true);
    sim.permissions->setAccessibilityTrusted(false);
    paste->paste(richText(), false, editor);
    sim.scheduler->advance(1s);
    EXPECT_TRUE(sim.syntheticInput->posts.empty());
    EXPECT_EQ(sim.permissions->accessibilityPrompts, 1);
}

// For a terminal the text also goes into the selection, as part of the same write. The second
// write names another target and must leave the selection out, so the choice follows the target
// given and not an earlier one.
TEST_F(PasteServiceTest, ATerminalGetsTheTextSelectionToo) {
    const InputTarget terminal{5, 40, "XTerm"};
    sim.syntheticInput->active = terminal;
    paste->paste(richText(), true, terminal);
    // Asserted rather than expected, since taking the last element of an empty list is undefined.
    ASSERT_FALSE(sim.pasteboard->writes.empty());
    EXPECT_TRUE(sim.pasteboard->writes.back().alsoAsSelection);
    EXPECT_EQ(sim.pasteboard->selection, QList<PasteboardItem>{PasteboardItem::text("bold")});
    paste->paste(richText(), true, InputTarget{7, 42, "Gedit"});
    EXPECT_FALSE(sim.pasteboard->writes.back().alsoAsSelection);
}

} // namespace
} // namespace orbel::ambrix
