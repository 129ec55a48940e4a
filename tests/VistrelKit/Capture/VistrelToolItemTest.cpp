/*
 * Exercises what the tool does with a single capture: editing, copying, saving, reading its text,
 * hiding sensitive data and opening an image file. Most tests add a capture to the tool's own
 * store and call the actions that the varal strip would call. The outcome is read from the
 * simulated pasteboard, the toast window, the files in the simulated home folder and the capture's
 * document. Pasteboard writes pile up over a test, so where nothing may be copied the tests look
 * at their number and not at the last one.
 */
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Capture/VistrelTool.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralController.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWidget>

namespace orbel::vistrel {
namespace {

class VistrelToolItemTest : public test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        tool = std::make_unique<VistrelTool>(context());
        tool->start();
    }
    void TearDown() override {
        tool.reset();
        SimTest::TearDown();
    }

    AppSettings& settings() { return context().model<AppSettings>(); }
    // The store and the actions belong to the running tool, so these references end with it.
    VaralStore& store() { return tool->varalStrip()->store(); }
    VaralController::Actions& actions() { return tool->varalStrip()->actions(); }

    // Simulated time moves on by a second first, so captures in one test are added at different
    // moments. This also runs work that falls due in that second.
    std::shared_ptr<CaptureItem> added() {
        sim.scheduler->advance(std::chrono::seconds(1));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(30, 120, 200));
        auto item = std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal"));
        store().add(item);
        return item;
    }

    // Start and end are opposite corners: QRectF(2, 2, 8, 4) gives (2, 2) and (10, 6).
    static Annotation redaction(const QRectF& rect) {
        Annotation annotation;
        annotation.kind = AnnotationKind::redact;
        annotation.start = rect.topLeft();
        annotation.end = rect.bottomRight();
        return annotation;
    }

    // Looks through the tool's own windows for a visible one at status bar level that holds the
    // toast label, and reads the text from its accessible name. Empty when no toast shows, so
    // hidden toasts do not count.
    QString toastText() const {
        for (const auto& window : sim.ownWindows->windows())
            if (window.level == platform::WindowLevel::statusBar &&
                sim.ownWindows->record(window.widget)->visible)
                if (auto* label = window.widget->findChild<QWidget*>("toastLabel"))
                    return label->accessibleName();
        return {};
    }

    // The last write, provided it holds exactly one item. A write from earlier in the test
    // qualifies as well.
    std::optional<platform::PasteboardItem> clipboard() const {
        if (sim.pasteboard->writes.empty() || sim.pasteboard->writes.back().items.size() != 1)
            return std::nullopt;
        return sim.pasteboard->writes.back().items.first();
    }

    // A file that cannot be opened reads as empty.
    static QByteArray fileContents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString saveFolder() const { return sim.fileSystem->homeDirectory() + "/Capturas"; }

    std::unique_ptr<VistrelTool> tool;
};

TEST_F(VistrelToolItemTest, AnEditorIsOpenedOncePerCaptureAndBroughtForwardAgain) {
    platform::RunningApplication terminal;
    terminal.pid = 4242;
    sim.workspace->running.push_back(terminal);
    // The terminal has to be in front before the editor opens, as the editor notes which program
    // to return to.
    sim.windows->bringToFront(4242, false);
    const auto item = added();
    actions().onOpenEditor(item);
    EditorWindowController* first = tool->editor(item->id());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->window()->isVisible());
    ASSERT_TRUE(first->returnTo);
    EXPECT_EQ(first->returnTo->pid, 4242);
    // Counted before the second opening, which must add an activation while handing back the same
    // controller.
    const int activations = sim.application->activations;

    tool->openEditor(item);
    EXPECT_EQ(tool->editor(item->id()), first);
    EXPECT_GT(sim.application->activations, activations);
    EXPECT_TRUE(store().isHeldOpen(item->id())) << "the varal keeps a capture being edited";
}

TEST_F(VistrelToolItemTest, ClosingAnEditorReExportsAndCopiesOnlyAChangedCapture) {
    struct Case {
        bool edit;
        bool copyOnClose;
        bool copied;
    };
    // A copy needs both an edit and the setting: the first row lacks the edit, the second the
    // setting, and just the third adds a write.
    for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        settings().set(setting::copyOnEditorClose, c.copyOnClose);
        const auto item = added();
        tool->openEditor(item);
        if (c.edit)
            item->updateDocument(
                [](EditDocument& document) { document.annotations.append(redaction(QRectF(2, 2, 8, 4))); });
        // The rows share one pasteboard, so each compares with the count from just before its
        // close.
        const auto writes = sim.pasteboard->writes.size();
        // QPointer turns null by itself when the controller is destroyed, so it can be asked about
        // safely after that.
        const QPointer<EditorWindowController> closed = tool->editor(item->id());
        closed->window()->close();

        EXPECT_EQ(tool->editor(item->id()), nullptr);
        EXPECT_FALSE(store().isHeldOpen(item->id()));
        // Holds in each row: an edited capture has been exported again by now, and an unedited one
        // needed no new export.
        EXPECT_TRUE(item->isExportCurrent()) << c.edit;
        EXPECT_EQ(sim.pasteboard->writes.size(), writes + (c.copied ? 1 : 0)) << c.edit << c.copyOnClose;
        // The tool forgets the editor during the close, but the object lives until the scheduler
        // runs. Destroying it inside its own window's close would pull it away from code still
        // running.
        sim.scheduler->drain();
        EXPECT_TRUE(closed.isNull()) << "the closed editor is let go once its close is over";
    }
}

TEST_F(VistrelToolItemTest, ClearingTheVaralAndStoppingCloseEditorsWithoutCopying) {
    const auto cleared = added();
    tool->openEditor(cleared);
    QWidget* window = tool->editor(cleared->id())->window();
    // The edit matters: an unchanged capture would not be copied on closing in any case, and the
    // test would prove nothing.
    cleared->updateDocument(
        [](EditDocument& document) { document.annotations.append(redaction(QRectF(2, 2, 8, 4))); });
    tool->clearVaral();
    EXPECT_EQ(tool->editor(cleared->id()), nullptr);
    EXPECT_TRUE(store().items().isEmpty());
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    Q_UNUSED(window);

    const auto kept = added();
    tool->openEditor(kept);
    kept->updateDocument(
        [](EditDocument& document) { document.annotations.append(redaction(QRectF(2, 2, 8, 4))); });
    tool->stop();
    EXPECT_EQ(tool->editor(kept->id()), nullptr);
    EXPECT_TRUE(sim.pasteboard->writes.empty());
    // Stopping closes the editor but leaves the capture. The one item is the second capture, as
    // the first went with the clearing.
    EXPECT_EQ(store().items().size(), 1);
}

TEST_F(VistrelToolItemTest, CopyPutsPngAloneOrJpegWithItsFileOnTheClipboard) {
    const auto item = added();
    actions().onCopy(item);
    ASSERT_TRUE(clipboard());
    EXPECT_EQ(clipboard()->types(), QStringList{platform::PasteboardType::png});
    // The bytes on the clipboard are those of the exported file, so copying does not encode the
    // image a second time with another result.
    EXPECT_EQ(clipboard()->data(platform::PasteboardType::png),
              fileContents(item->exportURL()->toLocalFile()));
    // The expected text is built from the export's own figures, so a change in the size of the
    // encoded file does not break the test.
    const ExportInfo info = *item->exportInfo();
    EXPECT_EQ(toastText(), QStringLiteral("Copiado · %1 × %2 · %3 bytes")
                               .arg(info.pixelWidth)
                               .arg(info.pixelHeight)
                               .arg(info.byteCount));

    settings().set(setting::format, ImageFormat::jpeg);
    actions().onCopy(item);
    ASSERT_TRUE(clipboard());
    EXPECT_EQ(clipboard()->types(),
              (QStringList{platform::PasteboardType::fileURL, platform::PasteboardType::jpeg}));
    // The clipboard holds the file as an encoded URL, possibly with white space around it, so it
    // is trimmed and decoded before it can serve as a path.
    const QString staged =
        QUrl::fromEncoded(clipboard()->data(platform::PasteboardType::fileURL)->trimmed()).toLocalFile();
    // The file offered lies in the store's staging directory and holds the same bytes as the JPEG
    // data beside it.
    EXPECT_TRUE(staged.startsWith(store().stagingDirectory())) << staged.toStdString();
    EXPECT_EQ(fileContents(staged), clipboard()->data(platform::PasteboardType::jpeg));
}

TEST_F(VistrelToolItemTest, SaveKeepsEveryCopyUnderAFreeName) {
    settings().set(setting::saveFolderPath, QStringLiteral("~/Capturas"));
    const auto item = added();
    actions().onSave(item);
    actions().onSave(item);
    const QString name = item->fileName(ImageFormat::png);
    const QString second = QFileInfo(name).completeBaseName() + " (2).png";
    QStringList expected{name, second};
    // Needed to match the sorted listing: a space sorts before a dot, so the name with " (2)"
    // comes ahead of the plain one.
    expected.sort();
    EXPECT_EQ(QDir(saveFolder()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(toastText(), "Salvo em Capturas");

    // Saving copies the exported file, so the failure is set on that source path. The two files
    // saved earlier must stay as they are, with no third beside them.
    sim.fileSystem->failNextCopy(item->exportURL()->toLocalFile());
    actions().onSave(item);
    EXPECT_EQ(toastText(), "Não foi possível salvar em Capturas.");
    EXPECT_EQ(QDir(saveFolder()).entryList(QDir::Files).size(), 2);
}

TEST_F(VistrelToolItemTest, SaveAsReplacesTheChosenFileOnlyOnceTheNewOneIsWritten) {
    const auto item = added();
    QDir().mkpath(saveFolder());
    const QString target = saveFolder() + "/minha.png";
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's own file");
    }
    sim.dialogs->saveAnswers = {target};
    // The write fails after the user has chosen the file, which is the moment when its old
    // contents could be lost.
    sim.fileSystem->failNextWrite(target);
    actions().onSaveAs(item);
    EXPECT_EQ(toastText(), "Não foi possível salvar.");
    EXPECT_EQ(fileContents(target), "the user's own file");
    ASSERT_EQ(sim.dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(sim.dialogs->saveRequests[0].proposedName, item->fileName(ImageFormat::png));
    EXPECT_EQ(sim.dialogs->saveRequests[0].mimeType, "image/png");

    // Each answer serves one dialog, so the same target is queued again for the second attempt.
    sim.dialogs->saveAnswers = {target};
    actions().onSaveAs(item);
    EXPECT_EQ(fileContents(target), fileContents(item->exportURL()->toLocalFile()));

    const QByteArray before = fileContents(target);
    actions().onSaveAs(item); // cancelled
    EXPECT_EQ(fileContents(target), before);
}

TEST_F(VistrelToolItemTest, CopyTextReadsTheCroppedCaptureWithItsRedactionsCovered) {
    const auto item = added();
    // The crop keeps a 10 by 10 corner, with a redaction inside it and an arrow running across it
    // from (0, 0) to (9, 9).
    item->updateDocument([](EditDocument& document) {
        document.crop = QRectF(0, 0, 10, 10);
        document.annotations.append(redaction(QRectF(1, 1, 4, 4)));
        Annotation arrow;
        arrow.kind = AnnotationKind::arrow;
        arrow.start = QPointF(0, 0);
        arrow.end = QPointF(9, 9);
        document.annotations.append(arrow);
    });
    // No text is scripted yet, so nothing is recognised and the clipboard stays untouched.
    actions().onCopyText(item);
    sim.scheduler->drain();
    EXPECT_EQ(toastText(), "Nenhum texto encontrado.");
    EXPECT_TRUE(sim.pasteboard->writes.empty());

    // What is read: the crop with the redactions and nothing else drawn over it.
    EditDocument read;
    read.crop = item->document().crop;
    // The redaction was appended first, so this takes it and leaves the arrow out.
    read.annotations = {item->document().annotations.first()};
    read.frame.enabled = false;
    const auto image = Exporter::render(item->image(), 2, read, 2, false);
    ASSERT_TRUE(image);
    // The text is tied to this very rendering. Finding it below shows that the tool read the same
    // picture; with the arrow or the frame in it, the image would differ.
    sim.recognition->scriptText(*image, {platform::sim::SimRecognition::line("Olá", QRectF(0, 0, 1, 1))});
    actions().onCopyText(item);
    sim.scheduler->drain();
    EXPECT_EQ(toastText(), "Texto copiado");
    ASSERT_TRUE(clipboard());
    EXPECT_EQ(clipboard()->data(platform::PasteboardType::plainText), QByteArray("Olá"));
}

TEST_F(VistrelToolItemTest, HidingSensitiveDataInAnOpenEditorIsOneUndoStepThere) {
    const QList<SensitiveFinding> findings{{SensitiveFinding::Kind::email, QRectF(2, 2, 10, 3), "a@b.co"},
                                           {SensitiveFinding::Kind::card, QRectF(2, 8, 12, 3), "4111"}};
    const auto item = added();
    item->setSensitiveFindings(findings);
    tool->openEditor(item);
    EditorModel& model = tool->editor(item->id())->model();
    // The count is taken as a base, so the test does not depend on whether opening the editor
    // already made a step.
    const int steps = model.undoCount();

    actions().onHideSensitive(item);
    EXPECT_EQ(item->document().annotations.size(), 2);
    // Two findings make two annotations but a single step; with a step for each, one undo would
    // leave half of the data covered.
    EXPECT_EQ(model.undoCount(), steps + 1);
    EXPECT_EQ(toastText(), "2 dado(s) ocultado(s) e cópia atualizada. Confira antes de enviar.");
    EXPECT_TRUE(clipboard());
    EXPECT_TRUE(item->isExportCurrent());

    model.undo();
    EXPECT_TRUE(item->document().annotations.isEmpty()) << "one undo takes the whole hide back";
}

TEST_F(VistrelToolItemTest, HidingSensitiveDataWithoutAnEditorCoversOnlyWhatIsUncovered) {
    const auto item = added();
    item->setSensitiveFindings(
        QList<SensitiveFinding>{{SensitiveFinding::Kind::email, QRectF(2, 2, 10, 3), "a@b.co"},
                                {SensitiveFinding::Kind::phone, QRectF(2, 8, 12, 3), "9999"}});
    // This redaction spans x 1 to 13 and y 1 to 6 and so encloses the e-mail at x 2 to 12, y 2 to
    // 5. The phone number starts at y 8 and stays open, so one annotation is added and the toast
    // counts one.
    item->updateDocument(
        [](EditDocument& document) { document.annotations.append(redaction(QRectF(1, 1, 12, 5))); });
    actions().onHideSensitive(item);
    EXPECT_EQ(item->document().annotations.size(), 2);
    EXPECT_EQ(toastText(), "1 dado(s) ocultado(s) e cópia atualizada. Confira antes de enviar.");
    EXPECT_TRUE(clipboard());

    const auto writes = sim.pasteboard->writes.size();
    actions().onHideSensitive(item);
    EXPECT_EQ(item->document().annotations.size(), 2) << "nothing is left to cover";
    // With both findings covered, the second call neither changes the document nor copies again.
    EXPECT_EQ(sim.pasteboard->writes.size(), writes);
}

TEST_F(VistrelToolItemTest, AnOpenedImageFileGetsItsPixelScaleFromItsResolution) {
    struct Case {
        std::optional<double> dpi;
        double pixelScale;
    };
    QDir().mkpath(saveFolder());
    int n = 0;
    for (const Case& c :
         {Case{144, 2}, Case{72, 1}, Case{100, 1}, Case{108, 2}, Case{std::nullopt, 1}, Case{1e6, 1}}) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        if (c.dpi) {
            // QImage keeps the resolution in dots per metre as whole numbers, and an inch is
            // 0.0254 m: 144 dpi becomes 5669. The value read back is thus slightly off, which the
            // rounding of the scale absorbs.
            image.setDotsPerMeterX(qRound(*c.dpi / 0.0254));
            image.setDotsPerMeterY(qRound(*c.dpi / 0.0254));
        }
        // The running number gives each row its own file, so the source name compared below is
        // that of this row.
        const QString path = saveFolder() + QStringLiteral("/imagem %1.png").arg(++n);
        ASSERT_TRUE(image.save(path));
        sim.dialogs->openAnswers = {path};
        tool->openImageFile();
        ASSERT_FALSE(store().items().isEmpty());
        const auto& opened = store().items().first();
        EXPECT_EQ(opened->pixelScale(), c.pixelScale) << (c.dpi ? *c.dpi : 0);
        EXPECT_EQ(opened->sourceName(), QFileInfo(path).fileName());
        EXPECT_NE(tool->editor(opened->id()), nullptr);
    }

    // One count serves both attempts that follow: a cancelled dialog and a file that has an
    // image's name but cannot be decoded must each leave the store as it was.
    const auto count = store().items().size();
    tool->openImageFile(); // cancelled
    const QString notAnImage = saveFolder() + "/notas.png";
    QFile text(notAnImage);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an image");
    // Closed before the tool opens it, so that the text is on disk and not still in the buffer.
    text.close();
    sim.dialogs->openAnswers = {notAnImage};
    tool->openImageFile();
    EXPECT_EQ(store().items().size(), count);
}

} // namespace
} // namespace orbel::vistrel
