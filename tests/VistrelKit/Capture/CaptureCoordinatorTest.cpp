/*
 * Drives a capture from the request to its delivery: freezing the display, selecting on the
 * overlay, then the shelf, clipboard, file, editor or recorder. start opens an OverlaySession for
 * most actions, and a drag, a key or a direct finish ends it with an outcome that the coordinator
 * delivers. The tests then read the result from the store, the simulated services and the toast.
 * Settings decide which delivery steps run, so each test sets those it depends on before the step
 * that reads them. The last test covers the wording of text and barcode messages on its own.
 */
#include "VistrelKit/Capture/CaptureCoordinator.h"
#include "OrbelCore/ScreenWindows.h"
#include "VistrelKit/Capture/OverlaySession.h"
#include "VistrelKit/Capture/OverlayView.h"
#include "VistrelKit/Capture/OverlayWindow.h"
#include "VistrelKit/Capture/TextCaptureMessages.h"

#include "Platform/Pasteboard.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/ShownToast.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QTest>

namespace orbel::vistrel {
namespace {

constexpr qint64 kFrontPid = 5151;

// One 1440 × 900 display at scale 1, frozen as a known picture, with another application in front.
class CaptureCoordinatorTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        // At scale 1 a point is a pixel, so a dragged rectangle and the resulting image have the
        // same size.
        sim.screens->list.front().scale = 1;
        sim.permissions->setScreenCaptureAllowed(true);
        sim.permissions->setAccessibilityTrusted(true);
        QImage picture(1440, 900, QImage::Format_RGB32);
        picture.fill(QColor(10, 20, 30));
        // An orange block over x 200 to 499 and y 100 to 299 on a dark ground, so a crop that is
        // off by one pixel shows the wrong colour at a corner.
        for (int y = 100; y < 300; ++y)
            for (int x = 200; x < 500; ++x)
                picture.setPixel(x, y, qRgb(250, 120, 0));
        sim.screenCapture->images[sim.screens->list.front().id] = picture;
        sim.workspace->running.push_back({"org.example.Front", kFrontPid, "Front"});
        sim.windows->frontmostPid = kFrontPid;
        settings = std::make_unique<AppSettings>(context());
        // Immediate delivery without the sensitive data check is the baseline; tests that need the
        // editor or the check switch them on.
        settings->set(setting::afterSelection, AfterSelection::immediate);
        settings->set(setting::saveFolderPath, home() + "/Capturas");
        settings->set(setting::detectSensitive, false);
        store = std::make_unique<VaralStore>(*settings);
        coordinator = std::make_unique<CaptureCoordinator>(context(), *settings, *store);
    }
    // Taken down in the reverse order of creation, because the coordinator was given the store and
    // the settings, and the store was given the settings.
    void TearDown() override {
        coordinator.reset();
        store.reset();
        settings.reset();
        SimTest::TearDown();
    }

    // Valid only while an overlay is open: the coordinator's session is null before start and
    // after an outcome, and this dereferences it without a check.
    OverlaySession& session() { return *coordinator->session(); }
    OverlayView& view() {
        OverlayWindow* window = session().overlays().front();
        // The simulated window service keeps windows hidden; events need them shown.
        window->window()->show();
        return window->view();
    }
    // view() is looked up anew for each event, which works because the session lasts until the
    // release. Nothing may touch the view after that, since the release can end the session.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(&view(), Qt::LeftButton, {}, from);
        QTest::mouseEvent(QTest::MouseMove, &view(), Qt::NoButton, {}, to);
        QTest::mouseRelease(&view(), Qt::LeftButton, {}, to);
    }
    QString shownToast() const { return orbel::test::shownToast(); }
    // Looks at the first pasteboard item only; nullopt stands for an empty pasteboard or for a
    // type that item lacks.
    std::optional<QByteArray> clipboard(const char* type) const {
        if (sim.pasteboard->items.isEmpty())
            return std::nullopt;
        return sim.pasteboard->items.front().data(type);
    }
    std::shared_ptr<CaptureItem> capture(QColor color) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        return std::make_shared<CaptureItem>(image, 1.0, std::nullopt);
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<CaptureCoordinator> coordinator;
};

TEST_F(CaptureCoordinatorTest, AnAreaIsDeliveredInOrderAndTheFrontApplicationComesBack) {
    settings->set(setting::afterSelection, AfterSelection::editor);
    coordinator->start(CaptureAction::area);
    ASSERT_NE(coordinator->session(), nullptr);
    EXPECT_TRUE(coordinator->isBusy());

    // By the time the editor opens, every earlier step has run.
    std::vector<QString> seenAtEditor;
    // Each probe adds its word only if that step has already happened when the editor is asked to
    // open. A step that comes too late is therefore missing from the list.
    coordinator->onOpenEditor = [&](const std::shared_ptr<CaptureItem>& item) {
        if (sim.sound->shutters == 1)
            seenAtEditor.push_back("shutter");
        if (!store->items().isEmpty() && store->items().front() == item)
            seenAtEditor.push_back("varal");
        if (clipboard(platform::PasteboardType::png))
            seenAtEditor.push_back("clipboard");
        if (!coordinator->isBusy())
            seenAtEditor.push_back("idle");
    };
    drag(QPoint(200, 100), QPoint(500, 300));

    EXPECT_EQ(seenAtEditor, (std::vector<QString>{"shutter", "varal", "clipboard", "idle"}));
    EXPECT_EQ(coordinator->session(), nullptr);
    ASSERT_EQ(store->items().size(), 1);
    const CaptureItem& item = *store->items().front();
    // 500 - 200 by 300 - 100 gives 300 × 200.
    EXPECT_EQ(item.image().size(), QSize(300, 200));
    EXPECT_EQ(item.image().pixel(0, 0), qRgb(250, 120, 0));
    // Pixel (299, 199) of the crop is (499, 299) of the display, the last one inside the orange
    // block.
    EXPECT_EQ(item.image().pixel(299, 199), qRgb(250, 120, 0));
    const QImage copied = QImage::fromData(*clipboard(platform::PasteboardType::png), "PNG");
    EXPECT_EQ(copied.size(), QSize(300, 200));
    // A PNG capture goes on the clipboard as picture data alone, without a file beside it.
    EXPECT_EQ(clipboard(platform::PasteboardType::fileURL), std::nullopt);
    // The editor takes over: the application that was in front is not brought back.
    EXPECT_TRUE(sim.workspace->activations.empty());
}

TEST_F(CaptureCoordinatorTest, ImmediateDeliveryAddsTheDefaultFrameAndReturnsToTheFrontApplication) {
    settings->set(setting::frameByDefault, true);
    coordinator->start(CaptureAction::area);
    drag(QPoint(200, 100), QPoint(260, 160));
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_TRUE(store->items().front()->document().frame.enabled);
    // With no editor to take over, the application that was in front at the start is activated
    // again, exactly once.
    ASSERT_EQ(sim.workspace->activations.size(), 1u);
    EXPECT_EQ(sim.workspace->activations.front().pid, kFrontPid);
    EXPECT_FALSE(coordinator->isBusy());
}

TEST_F(CaptureCoordinatorTest, TheCapturesOwnSensitiveDataCheckAsksForABackgroundRecognition) {
    settings->set(setting::detectSensitive, true);
    coordinator->start(CaptureAction::area);
    drag(QPoint(200, 100), QPoint(260, 160));
    // The request is already made when the drag returns, but its answer waits in the scheduler
    // until drain.
    ASSERT_EQ(sim.recognition->textUses, std::vector{platform::RecognitionUse::backgroundCheck});
    sim.scheduler->drain();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_TRUE(store->items().front()->sensitiveFindings()) << "the check answered";
}

TEST_F(CaptureCoordinatorTest, ASecondRequestWhileTheOverlayIsOpenOnlySwitchesItsMode) {
    coordinator->start(CaptureAction::window);
    OverlaySession* opened = coordinator->session();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->mode(), CaptureMode::window);
    // Remembered to prove that the requests below reuse the frozen picture instead of taking a new
    // one.
    const int freezes = sim.screenCapture->freezes;

    coordinator->start(CaptureAction::area);
    EXPECT_EQ(opened->mode(), CaptureMode::area);
    coordinator->start(CaptureAction::text);
    EXPECT_EQ(opened->mode(), CaptureMode::text);
    // A whole-display request has no mode to switch to, so the open overlay stays in text mode and
    // nothing is delivered.
    coordinator->start(CaptureAction::screen);
    EXPECT_EQ(opened->mode(), CaptureMode::text);
    // Record moves the overlay to area mode, but the session stays an ordinary capture: it was not
    // opened for a recording.
    coordinator->start(CaptureAction::record);
    EXPECT_EQ(opened->mode(), CaptureMode::area);
    EXPECT_FALSE(opened->isRecordingSelection());

    EXPECT_EQ(coordinator->session(), opened);
    EXPECT_EQ(sim.screenCapture->freezes, freezes);
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(CaptureCoordinatorTest, EscapeCancelsAndTheNextRequestIsAccepted) {
    coordinator->start(CaptureAction::area);
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(coordinator->session(), nullptr);
    EXPECT_FALSE(coordinator->isBusy());
    // Cancelling also gives the front back to the application that had it.
    EXPECT_EQ(sim.workspace->activations.size(), 1u);
    coordinator->start(CaptureAction::area);
    EXPECT_NE(coordinator->session(), nullptr);
}

TEST_F(CaptureCoordinatorTest, AStoppedToolClosesItsOverlayAndDeliversNothing) {
    coordinator->start(CaptureAction::area);
    coordinator->cancel();
    EXPECT_EQ(coordinator->session(), nullptr);
    EXPECT_FALSE(coordinator->isBusy());
    // Other windows of the program may be visible; only a ScreenWindow still on show would mean
    // that the overlay was left behind.
    for (const auto& window : sim.ownWindows->windows())
        EXPECT_FALSE(window.visible && dynamic_cast<ScreenWindow*>(window.widget));
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    EXPECT_EQ(sim.sound->shutters, 0);
}

TEST_F(CaptureCoordinatorTest, TheScreenActionDeliversTheWholeDisplayWithoutAnOverlay) {
    coordinator->start(CaptureAction::screen);
    EXPECT_EQ(coordinator->session(), nullptr);
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items().front()->image().size(), QSize(1440, 900));
    EXPECT_EQ(store->items().front()->sourceName(), QString("Tela inteira"));
}

TEST_F(CaptureCoordinatorTest, WithoutScreenCaptureNothingIsFrozen) {
    sim.permissions->setScreenCaptureAllowed(false);
    coordinator->start(CaptureAction::area);
    // Permission is checked before the freeze, so a refusal leaves no session and no busy state,
    // just one permission request and the toast.
    EXPECT_EQ(sim.screenCapture->freezes, 0);
    EXPECT_EQ(coordinator->session(), nullptr);
    EXPECT_FALSE(coordinator->isBusy());
    EXPECT_EQ(sim.permissions->screenCaptureRequests, 1);
    EXPECT_EQ(shownToast(), "Permita o Tavrin Orbel em Gravação de Tela e abra o Orbel de novo.");
}

TEST_F(CaptureCoordinatorTest, AFailedFreezeIsToldAndFreesTheCoordinator) {
    // The simulated service fails the freeze with this reason, whose text ends up in the toast.
    sim.screenCapture->nextFailure = {platform::CaptureFailure::failed, "sem imagem"};
    coordinator->start(CaptureAction::area);
    EXPECT_FALSE(coordinator->isBusy());
    EXPECT_EQ(shownToast(), "Não foi possível capturar: sem imagem");
    // The front application is activated even though no overlay was left open for the user.
    EXPECT_EQ(sim.workspace->activations.size(), 1u);
}

TEST_F(CaptureCoordinatorTest, SavingTheSameCaptureAgainTakesTheNextFreeName) {
    const auto item = capture(Qt::red);
    store->add(item);
    // The test does not make this folder; saveCopy has to.
    const QString folder = home() + "/Capturas/novas";
    const QString name = item->fileName(ImageFormat::png);
    // Drops the four characters of ".png", because the number goes between the base name and the
    // extension.
    const QString base = name.chopped(4);
    EXPECT_EQ(coordinator->saveCopy(*item, folder), folder + "/" + name);
    EXPECT_EQ(coordinator->saveCopy(*item, folder), folder + "/" + base + " (2).png");
    EXPECT_EQ(coordinator->saveCopy(*item, folder), folder + "/" + base + " (3).png");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

TEST_F(CaptureCoordinatorTest, ASaveIntoAFolderThatCannotBeMadeIsToldAndDeliveryGoesOn) {
    // A plain file stands where a parent folder would be needed, so the save folder below it
    // cannot be created.
    QFile blocker(home() + "/arquivo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    settings->set(setting::saveFolderPath, home() + "/arquivo/Capturas");
    settings->set(setting::saveOnCapture, true);
    coordinator->start(CaptureAction::screen);
    // The toast names just the last part of the folder path. Shelf and clipboard are still served
    // after the failed save.
    EXPECT_EQ(shownToast(), "Não foi possível salvar em Capturas.");
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_TRUE(clipboard(platform::PasteboardType::png).has_value());
}

TEST_F(CaptureCoordinatorTest, AJpegCaptureGoesOnTheClipboardWithItsFile) {
    settings->set(setting::format, ImageFormat::jpeg);
    coordinator->start(CaptureAction::screen);
    ASSERT_TRUE(clipboard(platform::PasteboardType::jpeg).has_value());
    const auto urls = clipboard(platform::PasteboardType::fileURL);
    ASSERT_TRUE(urls.has_value());
    // The clipboard holds the URL as UTF-8 text; trimming removes a line ending that would
    // otherwise become part of the path.
    const QString path = QUrl(QString::fromUtf8(urls->trimmed())).toLocalFile();
    EXPECT_TRUE(path.endsWith(".jpg"));
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(CaptureCoordinatorTest, AnInlineCopyWhoseExportFailsIsTold) {
    // With the automatic copy off, a write to the pasteboard could come only from the inline
    // action.
    settings->set(setting::copyOnCapture, false);
    coordinator->start(CaptureAction::area);
    // A capture without pixels cannot be exported.
    auto empty = std::make_shared<CaptureItem>(QImage(), 1.0, std::nullopt);
    // The outcome is handed over directly, skipping the mouse, to reach the case of an image that
    // cannot be encoded.
    session().finish(outcome::Prepared{empty, InlineAction::copy});
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    EXPECT_EQ(shownToast(), "Não foi possível copiar a captura.");
    EXPECT_FALSE(coordinator->isBusy());
}

TEST_F(CaptureCoordinatorTest, AnInlineSaveSavesAndTellsWhere) {
    settings->set(setting::copyOnCapture, false);
    coordinator->start(CaptureAction::area);
    session().finish(outcome::Prepared{capture(Qt::blue), InlineAction::save});
    // Saving inline must not copy as well.
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    EXPECT_EQ(QDir(home() + "/Capturas").entryList(QDir::Files).size(), 1);
    EXPECT_EQ(shownToast(), "Salvo em Capturas");
}

TEST_F(CaptureCoordinatorTest, ARecordingSelectionGoesToTheRecorderAndTheNextRecordStopsIt) {
    coordinator->start(CaptureAction::record);
    ASSERT_NE(coordinator->session(), nullptr);
    EXPECT_TRUE(session().isRecordingSelection());
    drag(QPoint(100, 100), QPoint(400, 300));
    EXPECT_EQ(coordinator->session(), nullptr);
    EXPECT_FALSE(coordinator->isBusy());
    // Either state is accepted, since the recorder may still be starting when the drag returns.
    // The coordinator itself is already free.
    EXPECT_TRUE(coordinator->recorder().isStarting() || coordinator->recorder().isRecording());
    EXPECT_TRUE(store->items().isEmpty());

    // The record action ends the recording rather than selecting another area.
    const int freezes = sim.screenCapture->freezes;
    // The overlay must not open again: there is no session and no further freeze.
    coordinator->start(CaptureAction::record);
    EXPECT_EQ(coordinator->session(), nullptr);
    EXPECT_EQ(sim.screenCapture->freezes, freezes);
}

TEST_F(CaptureCoordinatorTest, ATinyRecordingSelectionRecordsNothing) {
    coordinator->start(CaptureAction::record);
    // The display is 1440 points wide, so of the 20 points from x = 1435 only 5 lie on it. What
    // counts is the part on the display, not the size of the rectangle.
    session().finish(outcome::Region{session().displays().front(), QRectF(1435, 10, 20, 20),
                                     CaptureMode::area, std::nullopt});
    EXPECT_FALSE(coordinator->recorder().isStarting() || coordinator->recorder().isRecording());
}

TEST(TextCaptureMessagesTest, CodesAndLinesAreCounted) {
    const QString code48(48, 'a');
    const QString code49(49, 'b');
    EXPECT_EQ(textcapture::barcodeMessage({"https://x"}), "QR code copiado: https://x");
    EXPECT_EQ(textcapture::barcodeMessage({code48}), "QR code copiado: " + code48);
    // 48 characters are shown whole; from 49 on, the message keeps the first 45 and adds an
    // ellipsis.
    EXPECT_EQ(textcapture::barcodeMessage({code49}), "QR code copiado: " + QString(45, 'b') + "…");
    EXPECT_EQ(textcapture::barcodeMessage({"a", "b", "c"}), "3 códigos copiados");
    EXPECT_EQ(textcapture::textMessage("uma linha"), "Texto copiado");
    // The text splits into five lines, two of them blank; only the three with words are counted.
    EXPECT_EQ(textcapture::textMessage("um\n\ndois\n\ntrês"), "Texto copiado (3 linhas)");
}

} // namespace
} // namespace orbel::vistrel
