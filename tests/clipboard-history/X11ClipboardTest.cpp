#include "Platform/Linux/LinuxPasteboard.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxSyntheticInput.h"
#include "Platform/Linux/PasteboardTargets.h"
#include "Platform/Linux/X11Atoms.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11SelectionReader.h"
#include "Platform/Services.h"
#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PasteService.h"
#include "tests/clipboard-history/OneTransferClipboardOwner.h"
#include "tests/clipboard-history/PiecewiseClipboardOwner.h"
#include "tests/support/SimTest.h"
#include "tests/support/WaitFor.h"

#include <QBuffer>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <xcb/xcb.h>

#include <cstdlib>
#include <set>
#include <vector>

namespace orbel::ambrix {
namespace {

using namespace std::chrono_literals;

// The real clipboard of the test's X server, with the real clock and worker threads; the
// copies come from other programs (xclip, a small Qt owner) and are read back from outside.
class X11ClipboardTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        ASSERT_NE(platform::linuxbackend::X11Connection::current(), nullptr)
            << "these tests need the xcb platform";
        scheduler = std::make_shared<platform::linuxbackend::LinuxScheduler>();
        platform::Services::set<platform::Scheduler>(scheduler);
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<HistoryStore>(home() + "/Ambrix", [] { return 50; });
        readWith({});
    }
    // A new pasteboard, its reads bounded by `limits`, and a new monitor recording from it.
    void readWith(platform::linuxbackend::X11SelectionReader::Limits limits) {
        monitor.reset();
        pasteboard = std::make_shared<platform::linuxbackend::LinuxPasteboard>(scheduler, sim.log, limits);
        platform::Services::set<platform::Pasteboard>(pasteboard);
        monitor = std::make_unique<ClipboardMonitor>(*store, *settings, context().toast());
        monitor->start();
    }
    void TearDown() override {
        for (QProcess* process : owners) {
            process->kill();
            process->waitForFinished();
            delete process;
        }
        leaveClipboardUnowned();
        monitor.reset();
        store.reset();
        settings.reset();
        pasteboard.reset();
        test::SimTest::TearDown();
    }

    // Starts another program that owns the clipboard; it is ended by the fixture.
    void own(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
        auto* process = new QProcess;
        owners << process;
        process->start(program, arguments);
        ASSERT_TRUE(process->waitForStarted()) << program.toStdString();
        if (!input.isNull()) {
            process->write(input);
            process->closeWriteChannel();
        }
    }
    // Runs a command while our event loop goes on serving the clipboard; its output.
    QByteArray run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        const bool done = test::waitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        EXPECT_TRUE(done) << program.toStdString() << " did not end";
        return process.readAllStandardOutput();
    }
    bool recorded(const std::function<bool(const ClipItem&)>& match) {
        return test::waitFor([&] { return std::any_of(store->items().begin(), store->items().end(), match); },
                             10000);
    }
    // The message of the toast showing, if any.
    QString toastText() const {
        for (const auto& window : sim.ownWindows->windows())
            if (sim.ownWindows->record(window.widget)->visible)
                if (auto* label = window.widget->findChild<QWidget*>("toastLabel"))
                    return label->accessibleName();
        return {};
    }
    // Gives the clipboard to nobody, and returns once the server has done it. The next test's
    // reads then never meet an owner of this one: one whose going the server reports only later
    // (a program ended, a connection closed) owns nothing by then, and that is reported to nobody.
    static void leaveClipboardUnowned() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const xcb_atom_t clipboard = platform::linuxbackend::internAtom(connection, "CLIPBOARD");
        xcb_set_selection_owner(connection, XCB_NONE, clipboard, XCB_CURRENT_TIME);
        auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
        EXPECT_TRUE(owner && owner->owner == XCB_NONE) << "the clipboard is still owned";
        std::free(owner);
        xcb_disconnect(connection);
    }
    // A client that takes the clipboard and then reads no requests at all; nullptr without one.
    static xcb_connection_t* ownSilently() {
        xcb_connection_t* silent = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(silent)) {
            xcb_disconnect(silent);
            return nullptr;
        }
        const xcb_window_t window = xcb_generate_id(silent);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(silent)).data;
        xcb_create_window(silent, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        auto* atom = xcb_intern_atom_reply(silent, xcb_intern_atom(silent, 0, 9, "CLIPBOARD"), nullptr);
        xcb_set_selection_owner(silent, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        std::free(xcb_get_input_focus_reply(silent, xcb_get_input_focus(silent), nullptr));
        return silent;
    }
    // Adds the requests that have come in for the silent owner to `requests`.
    static void takeRequests(xcb_connection_t* silent, std::vector<xcb_selection_request_event_t>& requests) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(silent)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST)
                requests.push_back(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
            std::free(event);
        }
    }
    // Refuses every request the silent owner has been sent so far, those taken into `requests`
    // too, which ends the reads waiting on it.
    static void refuseRequests(xcb_connection_t* silent, std::vector<xcb_selection_request_event_t>& requests) {
        // Every request sent before this round trip has come in by its end.
        std::free(xcb_get_input_focus_reply(silent, xcb_get_input_focus(silent), nullptr));
        takeRequests(silent, requests);
        for (const auto& request : requests)
            test::sendSelectionAnswer(silent, request, XCB_ATOM_NONE);
        requests.clear();
        xcb_flush(silent);
    }
    // The top-level windows on the display that were not there in `before`.
    static std::set<xcb_window_t> newTopLevels(const std::set<xcb_window_t>& before = {}) {
        std::set<xcb_window_t> windows;
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
                if (!before.contains(children[i]))
                    windows.insert(children[i]);
            std::free(tree);
        }
        xcb_disconnect(connection);
        return windows;
    }
    QByteArray indexOnDisk() {
        test::waitFor([&] { return QFile::exists(store->indexPath()); });
        QFile file(store->indexPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::shared_ptr<platform::linuxbackend::LinuxScheduler> scheduler;
    std::shared_ptr<platform::linuxbackend::LinuxPasteboard> pasteboard;
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<ClipboardMonitor> monitor;
    QList<QProcess*> owners;
};

TEST_F(X11ClipboardTest, TextCopiedByXclipIsRecordedAndWritten) {
    own("xclip", {"-selection", "clipboard", "-quiet", "-i"}, "olá do xclip");
    ASSERT_TRUE(
        recorded([](const ClipItem& item) { return item.text == QString::fromUtf8("olá do xclip"); }));
    EXPECT_TRUE(test::waitFor([&] { return indexOnDisk().contains("olá do xclip"); }));
}

TEST_F(X11ClipboardTest, ALargeImageCopiedByAnotherProgramArrivesWhole) {
    // Noise does not compress: megabytes, more than one request carries, so it comes in pieces.
    QImage image(2000, 1500, QImage::Format_RGB32);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random->generate();
    }
    const QString path = home() + "/noise.png";
    ASSERT_TRUE(image.save(path));
    // xclip sends in pieces what is over a quarter of the largest request (16 MiB on Xvfb).
    ASSERT_GT(QFileInfo(path).size(), 4 << 20);
    own("xclip", {"-selection", "clipboard", "-quiet", "-t", "image/png", "-i", path});
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.kind == ClipKind::image; }));
    const ClipItem& item = store->items()[0];
    EXPECT_EQ(item.menuTitle(), QString::fromUtf8("Imagem 2000 × 1500"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(store->payload(item.id)->items[0].value("public.png"), file.readAll());
    EXPECT_TRUE(indexOnDisk().contains("\"kind\":\"image\""));
}

TEST_F(X11ClipboardTest, AFiftyMegabyteTextBesideSmallRichTextIsRecordedCut) {
    const QByteArray line = "uma linha de texto comprida, copiada de um registro enorme 0123456789\n";
    QByteArray text;
    text.reserve(50 << 20);
    while (text.size() + line.size() <= 50 << 20)
        text += line;
    const QString path = home() + "/enorme.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    file.close();
    own(QCoreApplication::applicationDirPath() + "/clipboard-owner",
        {"text/plain=@" + path, "text/html=<b>enorme</b>"});

    ASSERT_TRUE(test::waitFor([&] { return !store->items().isEmpty(); }, 60000)) << "not recorded";
    const ClipItem& item = store->items()[0];
    EXPECT_EQ(item.text, QString::fromUtf8(text.left(200000)));
    EXPECT_TRUE(item.hasRichText);
    EXPECT_EQ(item.contentHash, contentHash("text:" + text)) << "the hash covers the whole text";
    // Over the payload's cap for one type, the text stays out of it; the small type goes in.
    const auto payload = store->payload(item.id);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->items[0].value("public.html"), "<b>enorme</b>");
    EXPECT_FALSE(payload->items[0].contains("public.utf8-plain-text"));
}

// The large text's first transfer is left at its announcement while the HTML is read; it is then
// read again, and an owner that keeps one transfer per window would drop a second one asked on
// the window of the first as soon as it gives up on that one.
TEST_F(X11ClipboardTest, ALargeTextPutOffIsReadWholeFromAnOwnerKeepingOneTransferPerWindow) {
    // Only this reader asks the owner.
    monitor.reset();
    QByteArray text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "linha " + QByteArray::number(i) + "\n";
    test::PiecewiseClipboardOwner owner(text, "<b>grande</b>", 64 * 1024);
    ASSERT_TRUE(owner.owns());

    platform::linuxbackend::X11SelectionReader reader("CLIPBOARD", {.maxLoneTargetBytes = 100000});
    const auto reading = reader.read([](const QStringList&) { return QStringList{"UTF8_STRING", "text/html"}; });
    EXPECT_TRUE(reading.tooLarge.isEmpty());
    ASSERT_EQ(reading.targets.size(), 2);
    EXPECT_EQ(reading.targets[0].first, "UTF8_STRING");
    EXPECT_EQ(reading.targets[0].second, text);
    EXPECT_EQ(reading.targets[1], std::make_pair(QString("text/html"), QByteArray("<b>grande</b>")));
}

// xclip answers every target with its one content, so the early text asked for beside the target
// list starts a transfer in pieces of the image. Deleting the list's answer on that transfer's
// window would ask for its first piece behind the reader's back: the piece replaces the
// announcement, the reader takes it for the whole answer, and the owner, left in the middle of the
// transfer, never answers the request for the image.
TEST_F(X11ClipboardTest, AnImageInPiecesIsReadWholeFromAnOwnerTakingAnyDeletionOnItsWindowForTheNextPiece) {
    // Only this reader asks the owner.
    monitor.reset();
    QByteArray image(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + i / 251);
    test::OneTransferClipboardOwner owner("image/png", image, 64 * 1024);
    ASSERT_TRUE(owner.owns());

    platform::linuxbackend::X11SelectionReader reader("CLIPBOARD", {});
    const auto asked = reader.ask(QString(platform::linuxbackend::PasteboardTargets::kEarlyTextTarget));
    const auto reading = reader.read(
        [&](const QStringList&) {
            // The list's answer was read and deleted: the owner has acted on that by now.
            EXPECT_TRUE(test::waitFor([&] { return owner.deletionsSeen() > 0; }));
            return QStringList{"image/png"};
        },
        asked);
    ASSERT_EQ(reading.targets.size(), 1);
    EXPECT_EQ(reading.targets[0].first, "image/png");
    EXPECT_EQ(reading.targets[0].second, image);
}

TEST_F(X11ClipboardTest, ACopyTooLargeToKeepIsLeftUnreadSaidOnceAndHoldsUpNoOtherCopy) {
    const QString path = home() + "/enorme.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(file.write(block), block.size());
    file.close();
    own(QCoreApplication::applicationDirPath() + "/clipboard-owner", {"text/plain=@" + path});
    ASSERT_TRUE(test::waitFor([&] { return toastText() == ClipboardMonitor::kTooLargeText; }, 10000))
        << "nothing said; the toast reads \"" << toastText().toStdString() << "\"";

    // Read again: the owner's announcement is all that is taken, each time.
    std::optional<platform::PasteboardContents> read;
    pasteboard->read([&](const platform::PasteboardContents& contents) { read = contents; });
    ASSERT_TRUE(test::waitFor([&] { return read.has_value(); }, 10000));
    EXPECT_TRUE(read->items.isEmpty());
    EXPECT_EQ(read->tooLarge, QStringList{platform::PasteboardType::plainText});
    // The owner serves in order: a piece asked for by the first read is sent before the second
    // read's text is served.
    QByteArray said;
    ASSERT_TRUE(test::waitFor([&] {
        said += owners.back()->readAllStandardOutput();
        return said.count("served text/plain") == 2;
    })) << said.toStdString();
    EXPECT_FALSE(said.contains("sent a piece")) << "the owner was asked for the data";

    own("xclip", {"-selection", "clipboard", "-quiet", "-i"}, "pequena depois da enorme");
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.text == "pequena depois da enorme"; }));
    EXPECT_EQ(store->items().size(), 1);
}

TEST_F(X11ClipboardTest, APasswordManagersCopyIsNotRecorded) {
    const QString owner = QCoreApplication::applicationDirPath() + "/clipboard-owner";
    own(owner, {"text/plain=s3nh4-secreta", "x-kde-passwordManagerHint=secret"});
    // Once we have read the marker, the copy is judged; reads are answered in order, so when
    // the next copy is recorded, the secret's turn has passed.
    QByteArray served;
    ASSERT_TRUE(test::waitFor([&] {
        served += owners.back()->readAllStandardOutput();
        return served.contains("served x-kde-passwordManagerHint");
    }));
    own(owner, {"text/plain=depois"});
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.text == "depois"; }));
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_FALSE(indexOnDisk().contains("s3nh4"));
}

TEST_F(X11ClipboardTest, OurOwnWritesAreOfferedToOthersAndNotRecorded) {
    own("xclip", {"-selection", "clipboard", "-quiet", "-i"}, "primeiro");
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.text == "primeiro"; }));
    PasteService paste(*store, *monitor, *settings, context().toast());
    ASSERT_TRUE(paste.write(store->items()[0], false, true));

    const QList<QByteArray> targets =
        run("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"}).split('\n');
    EXPECT_TRUE(targets.contains("UTF8_STRING"));
    EXPECT_TRUE(targets.contains("text/plain;charset=utf-8"));
    EXPECT_EQ(run("xclip", {"-o", "-selection", "clipboard"}), "primeiro");
    EXPECT_EQ(run("xclip", {"-o", "-selection", "primary"}), "primeiro") << "for terminals";
    // Changes are read in order: once another program's later copy is recorded, ours would have
    // been too, and made the entry new again.
    const QDateTime used = store->items()[0].lastUsedAt;
    own("xclip", {"-selection", "clipboard", "-quiet", "-i"}, "segundo");
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.text == "segundo"; }));
    ASSERT_EQ(store->items().size(), 2);
    EXPECT_EQ(store->items()[1].lastUsedAt, used) << "our own write was recorded";
    EXPECT_EQ(pasteboard->changeCount(), monitor->ownChangeCount() + 1) << "our own change is counted once";
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsGivenUpOn) {
    xcb_connection_t* silent = ownSilently();
    ASSERT_NE(silent, nullptr);

    platform::linuxbackend::X11SelectionReader reader("CLIPBOARD", {.patience = 200ms});
    EXPECT_TRUE(reader.read([](const QStringList& offered) { return offered; }).targets.isEmpty());

    bool answered = false;
    pasteboard->read([&](const platform::PasteboardContents& contents) {
        answered = true;
        EXPECT_TRUE(contents.items.isEmpty());
    });
    EXPECT_FALSE(answered) << "the main thread does not wait for the owner";
    EXPECT_TRUE(test::waitFor([&] { return answered; }, 5000));
    xcb_disconnect(silent);
}

// Every read of an owner that never answers leaves a window it might still write to: a few are
// kept while it lives, and none once it is gone.
TEST_F(X11ClipboardTest, WindowsKeptForOwnersThatNeverAnsweredStayFewAndGoWithTheOwner) {
    // Only this reader's windows are counted: the history's own reader is not asked.
    monitor.reset();
    xcb_connection_t* silent = ownSilently();
    ASSERT_NE(silent, nullptr);
    const std::set<xcb_window_t> before = newTopLevels();
    platform::linuxbackend::X11SelectionReader reader("CLIPBOARD", {.patience = 20ms});
    const auto readAll = [&] { return reader.read([](const QStringList& offered) { return offered; }); };
    constexpr std::size_t kReads = 4 * platform::linuxbackend::X11SelectionReader::kMostWindowsKept;
    for (std::size_t i = 0; i < kReads; ++i)
        ASSERT_TRUE(readAll().targets.isEmpty());
    EXPECT_TRUE(test::waitFor([&] {
        return newTopLevels(before).size() <= platform::linuxbackend::X11SelectionReader::kMostWindowsKept;
    })) << newTopLevels(before).size() << " windows left after " << kReads << " reads";
    EXPECT_FALSE(newTopLevels(before).empty()) << "the windows are kept while the owner lives";

    xcb_disconnect(silent);
    EXPECT_TRUE(test::waitFor([&] {
        readAll();
        return newTopLevels(before).empty();
    })) << newTopLevels(before).size() << " windows left once the owner had gone";
}

TEST_F(X11ClipboardTest, EachOwnerIsAskedAtOnceSoCopiesInQuickSuccessionAreAllRecorded) {
    // While the reads wait for an owner that does not answer, two copies follow; the first owner
    // is gone before the reads reach it unless it was asked when it came. The reads here wait
    // longer than any loaded machine takes for the copies: the silent owner ends them by refusing
    // once the first copy was served. Both owners are started beforehand, so that only their
    // copies, not their starts, fall within the wait.
    readWith({.patience = 10min});
    const QString owner = QCoreApplication::applicationDirPath() + "/clipboard-owner";
    QMap<QProcess*, QByteArray> said;
    const auto says = [&](QProcess* process, const QByteArray& what, qsizetype times = 1) {
        return test::waitFor(
            [&] {
                said[process] += process->readAllStandardOutput();
                return said[process].count(what) >= times;
            },
            30000);
    };
    own(owner, {"--when-told", "text/plain=primeira"});
    own(owner, {"--when-told", "text/plain=segunda"});
    QProcess* first = owners[0];
    QProcess* second = owners[1];
    ASSERT_TRUE(says(first, "waiting") && says(second, "waiting"));
    const long long before = pasteboard->changeCount();
    xcb_connection_t* silent = ownSilently();
    ASSERT_NE(silent, nullptr);
    std::vector<xcb_selection_request_event_t> requests;
    // However the test ends, the reads waiting on the silent owner end with it.
    const auto refuseAndLeave = qScopeGuard([silent, &requests] {
        refuseRequests(silent, requests);
        xcb_disconnect(silent);
    });
    ASSERT_TRUE(test::waitFor([&] { return pasteboard->changeCount() > before; }));
    const long long hanging = pasteboard->changeCount();
    // A change is counted before its owner is asked: until the question has reached the silent
    // owner, a copy would take it to the new owner, and no read would wait.
    ASSERT_TRUE(test::waitFor([&] {
        takeRequests(silent, requests);
        return !requests.empty();
    })) << "the silent owner was never asked";
    // Qt takes the clipboard with the time of the last event it has seen, and the server ignores
    // a time earlier than the current owner's: each owner is told once it has seen that owner come.
    ASSERT_TRUE(says(first, "saw another owner"));

    first->write("\n");
    ASSERT_TRUE(says(first, "served text/plain")) << "asked only once the hanging read had ended";
    EXPECT_LT(monitor->lastChangeCount(), hanging)
        << "the hanging read ended before the first owner was served";
    refuseRequests(silent, requests);
    ASSERT_TRUE(says(second, "saw another owner", 2));
    second->write("\n");
    ASSERT_TRUE(recorded([](const ClipItem& item) { return item.text == "segunda"; }));
    EXPECT_TRUE(recorded([](const ClipItem& item) { return item.text == "primeira"; }));
}

TEST_F(X11ClipboardTest, ThePasteChordReachesOnlyTheWindowThatIsActive) {
    platform::linuxbackend::LinuxSyntheticInput input(sim.log);
    QLineEdit field;
    field.setWindowTitle("destino");
    field.show();
    const platform::InputTarget target{quint64(field.winId()), QCoreApplication::applicationPid(), "test"};
    ASSERT_TRUE(input.activate(target));
    ASSERT_TRUE(test::waitFor([&] {
        const auto active = input.activeWindow();
        return active && active->window == target.window && field.hasFocus();
    }));
    pasteboard->write({platform::PasteboardItem::text("colado")});

    EXPECT_EQ(input.post(platform::Chord::paste, platform::InputTarget{target.window + 1, 0, {}}),
              platform::ChordResult::targetNotActive);
    EXPECT_EQ(input.post(platform::Chord::paste, target), platform::ChordResult::sent);
    EXPECT_TRUE(test::waitFor([&] { return field.text() == "colado"; })) << field.text().toStdString();
}

} // namespace
} // namespace orbel::ambrix
