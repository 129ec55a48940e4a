/*
 * Takes the screen recorder through its whole life on simulated services: start, frames, stop,
 * saving, conversion to GIF, and the ways each can fail. Starting and finishing are queued work,
 * so the helpers call the recorder and then drain the simulated scheduler before anything is
 * checked. Frames are pushed by hand into the simulated stream, while the movies are encoded and
 * read back for real, save where a test supplies its own writer factory. Toasts and copied paths
 * are collected through the outlets, and the temporary folder is searched for leftover movies.
 */
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "MovieFixtures.h"
#include "VistrelKit/Recording/MovieEncoding.h"
#include "VistrelKit/Recording/MovieReader.h"
#include "VistrelKit/Recording/RecordingHUD.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace orbel::vistrel {
namespace {

using platform::sim::SimFrameStream;

struct Toast {
    QString message;
    QString symbol;
    double seconds;
};

// A writer that takes frames and then fails to complete its movie, leaving the file behind.
class UnfinishableWriter : public MovieWriter {
public:
    explicit UnfinishableWriter(std::shared_ptr<platform::SerialQueue> queue) : m_queue(std::move(queue)) {}
    std::shared_ptr<platform::SerialQueue> queue() const override { return m_queue; }
    void append(const platform::StreamFrame&) override {}
    // Reports failure at once, inside the call, and does not touch the file.
    void finish(std::function<void(MovieResult)> done) override {
        done({MovieResult::Status::failed, "o vídeo não pôde ser concluído"});
    }

private:
    std::shared_ptr<platform::SerialQueue> m_queue;
};

class ScreenRecorderTest : public orbel::test::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim.permissions->setScreenCaptureAllowed(true);
        // The encoders linked into this suite stand for the program's movie module.
        useLinkedMovieEncoding(linkedMovieEncoding());
        // An empty factory leaves the choice of writer to the recorder; tests that need a failing
        // one replace the recorder.
        recorder = makeRecorder(nullptr);
    }
    void TearDown() override {
        // The recorder goes first, while the simulated services and the vectors its outlets write
        // to still exist.
        recorder.reset();
        SimTest::TearDown();
    }

    std::unique_ptr<ScreenRecorder> makeRecorder(MovieWriterFactory factory) {
        RecorderOutlets outlets;
        outlets.toast = [this](const QString& message, const QString& symbol, double seconds) {
            toasts.push_back({message, symbol, seconds});
        };
        outlets.copyFile = [this](const QString& path) { copied.push_back(path); };
        return std::make_unique<ScreenRecorder>(outlets, std::move(factory));
    }

    QString folder() const { return home() + "/Gravações"; }
    QString temporary() const { return sim.fileSystem->temporaryDirectory(); }
    QStringList savedFiles() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    QStringList movieLeftovers() const {
        return QDir(temporary()).entryList({"tavrin-gravacao-*.mp4"}, QDir::Files);
    }
    // Built from the simulated clock at the moment of the call, so it matches a saved name only
    // while the clock stays within the same second.
    QString baseName() const {
        return "Gravação " + sim.scheduler->now().toString("yyyy-MM-dd 'às' HH.mm.ss");
    }
    std::vector<QString> toastTexts() const {
        std::vector<QString> texts;
        for (const Toast& toast : toasts)
            texts.push_back(toast.message);
        return texts;
    }

    // Starts and drains until the stream runs, then returns the newest one. It throws when there
    // is none, because EXPECT_TRUE does not stop the helper and there would be nothing to refer
    // to.
    SimFrameStream& start(RecordingFormat format = RecordingFormat::mp4,
                          QRectF rect = QRectF(10, 20, 160, 90)) {
        recorder->start("1", rect, format, true, folder());
        sim.scheduler->drain();
        EXPECT_TRUE(recorder->isRecording());
        if (sim.screenCapture->streams.empty())
            throw std::runtime_error("no stream started");
        return *sim.screenCapture->streams.back();
    }

    // Half a second of frames at the stream's pace.
    void pushFrames(SimFrameStream& stream, int count = 15) {
        // Time stamps begin at 50 s and step by one frame. The default 15 frames last half a
        // second at the movie pace of 30, but a full second at the GIF pace of 15.
        const double fps = stream.options.framesPerSecond;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(stream.pushFilled(test::colourOf(i), 50.0 + i / fps));
            // Draining after each frame lets it be handled before the next one is pushed.
            sim.scheduler->drain();
        }
    }

    void stop(bool discard = false) {
        recorder->stop(discard);
        sim.scheduler->drain();
    }

    std::unique_ptr<ScreenRecorder> recorder;
    std::vector<Toast> toasts;
    std::vector<QString> copied;
};

// Each side is scaled, cut to a whole number, then lowered to an even one: 101.5 × 2 = 203 gives
// 202, and 50.25 × 2 = 100.5 gives 100. A side of 1 is raised to 2.
TEST(ScreenRecorderSizes, pixelSidesAreEvenAndAtLeastTwo) {
    struct Case {
        QSizeF points;
        double scale;
        QSize pixels;
    };
    for (const Case& c :
         {Case{{101.5, 50.25}, 2, {202, 100}}, Case{{1, 1}, 1, {2, 2}}, Case{{3, 3}, 1, {2, 2}},
          Case{{640, 360}, 1, {640, 360}}, Case{{641, 361}, 1, {640, 360}}})
        EXPECT_EQ(ScreenRecorder::pixelSize(c.points, c.scale), c.pixels)
            << c.points.width() << " x " << c.scale;
}

TEST_F(ScreenRecorderTest, streamsTheAreaAtTheScreensScaleWithTheFormatsPace) {
    SimFrameStream& movie = start(RecordingFormat::mp4, QRectF(5, 5, 101.5, 50.25));
    EXPECT_EQ(movie.options.displayId, "1");
    // The rectangle stays in points with its fractions; only pixelSize is scaled and made even.
    EXPECT_EQ(movie.options.rect, QRectF(5, 5, 101.5, 50.25));
    EXPECT_EQ(movie.options.pixelSize, QSize(202, 100));
    EXPECT_EQ(movie.options.framesPerSecond, 30);
    EXPECT_EQ(movie.options.queueDepth, 6);
    EXPECT_TRUE(movie.options.showsCursor);
    // Discarding ends this recording, since a second start during it would be ignored.
    stop(true);

    SimFrameStream& gif = start(RecordingFormat::gif);
    EXPECT_EQ(gif.options.framesPerSecond, 15);
    stop(true);
}

TEST_F(ScreenRecorderTest, aStoppedMovieIsSavedUnderItsDateCopiedAndAnnounced) {
    SimFrameStream& stream = start();
    pushFrames(stream);
    stop();

    const QString name = baseName() + ".mp4";
    EXPECT_EQ(savedFiles(), QStringList{name});
    EXPECT_EQ(copied, std::vector<QString>{QDir(folder()).filePath(name)});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Gravação salva em " + name + " e copiada");
    EXPECT_EQ(toasts[0].symbol, "checkmark.circle.fill");
    EXPECT_TRUE(movieLeftovers().isEmpty());
    MovieReader reader(QDir(folder()).filePath(name));
    // The default area of 160 × 90 points on a screen of scale 2.
    EXPECT_EQ(reader.size(), QSize(320, 180));
    EXPECT_FALSE(stream.running());
}

TEST_F(ScreenRecorderTest, recordingsOfTheSameSecondGetNumberedNames) {
    for (int i = 0; i < 3; ++i) {
        SimFrameStream& stream = start();
        pushFrames(stream, 3);
        stop();
    }
    // The clock does not move between recordings, so the second and third get a number. They list
    // first because a space sorts before a full stop.
    EXPECT_EQ(savedFiles(),
              (QStringList{baseName() + " (2).mp4", baseName() + " (3).mp4", baseName() + ".mp4"}));
}

TEST_F(ScreenRecorderTest, stoppingBeforeAnyFrameSaysItIsEmptyAndLeavesNothing) {
    start();
    stop();
    EXPECT_EQ(toastTexts(), std::vector<QString>{"A gravação ficou vazia."});
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(movieLeftovers().isEmpty());
    EXPECT_TRUE(copied.empty());
}

TEST_F(ScreenRecorderTest, discardingLeavesNothingAndSaysNothing) {
    // Discards once with frames and once without; the second must not bring up the toast about an
    // empty recording either.
    SimFrameStream& stream = start();
    pushFrames(stream);
    stop(true);
    start();
    stop(true);
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(savedFiles().isEmpty());
    EXPECT_TRUE(movieLeftovers().isEmpty());
}

TEST_F(ScreenRecorderTest, aMovieThatFailsToFinishIsReportedAndItsFileDeleted) {
    // Puts a partial file at the path the recorder chose, so that there is something to delete
    // after the failure.
    recorder = makeRecorder([this](const QString& path, QSize, double) {
        QFile partial(path);
        EXPECT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("half a movie");
        // The queue comes from the simulated scheduler, so draining it also runs the work given to
        // this writer.
        return MovieWriterOrError{std::make_shared<UnfinishableWriter>(sim.scheduler->serialQueue("test")),
                                  {}};
    });
    SimFrameStream& stream = start();
    pushFrames(stream, 3);
    stop();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Não deu para salvar a gravação: o vídeo não pôde ser concluído");
    EXPECT_EQ(toasts[0].symbol, "exclamationmark.triangle.fill");
    EXPECT_TRUE(movieLeftovers().isEmpty());
    EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ScreenRecorderTest, withoutAnEncoderTheStartIsRefusedWithTheReason) {
    recorder = makeRecorder([](const QString&, QSize, double) {
        return MovieWriterOrError{nullptr, "nenhum codificador H.264 disponível"};
    });
    recorder->start("1", QRectF(0, 0, 100, 100), RecordingFormat::mp4, true, folder());
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(sim.screenCapture->runningStreams(), 0);
    EXPECT_EQ(toastTexts(), std::vector<QString>{"Não deu para gravar: nenhum codificador H.264 disponível"});
    // The log gets the same reason as the toast, under its own prefix.
    EXPECT_EQ(sim.log->lines.back(), "Gravação: nenhum codificador H.264 disponível");
    EXPECT_TRUE(movieLeftovers().isEmpty());
}

// Takes away the encoders that SetUp linked in; the next test's SetUp puts them back.
TEST_F(ScreenRecorderTest, withoutTheMovieModuleTheStartIsRefusedSayingWhichIsMissing) {
    // No encoders linked in, and none beside this suite's program.
    useLinkedMovieEncoding(nullptr);
    recorder->start("1", QRectF(0, 0, 100, 100), RecordingFormat::mp4, true, folder());
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(sim.screenCapture->runningStreams(), 0);
    ASSERT_EQ(toastTexts().size(), 1u);
    // Only the start and the module's file name are compared, as the rest of the message may vary.
    EXPECT_TRUE(toastTexts().front().startsWith(
        "Não deu para gravar: os codificadores de vídeo não puderam ser carregados"));
    EXPECT_TRUE(toastTexts().front().contains("tavrin-orbel-movies.so"));
    EXPECT_TRUE(movieLeftovers().isEmpty());
}

TEST_F(ScreenRecorderTest, aDisplayThatIsGoneRefusesTheStart) {
    recorder->start("9", QRectF(0, 0, 100, 100), RecordingFormat::mp4, true, folder());
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(toastTexts(), std::vector<QString>{"Não deu para gravar: tela não encontrada"});
}

TEST_F(ScreenRecorderTest, stopWhileStartingCallsTheStartOff) {
    recorder->start("1", QRectF(0, 0, 100, 100), RecordingFormat::mp4, true, folder());
    // start() only queues the work, so before the drain the recorder is starting and not yet
    // recording.
    EXPECT_TRUE(recorder->isStarting());
    recorder->stop(false);
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isStarting());
    EXPECT_TRUE(sim.screenCapture->streams.empty());
    EXPECT_EQ(recorder->hud(), nullptr);
    EXPECT_TRUE(movieLeftovers().isEmpty());
    // A start that was called off must leave the recorder able to start again.
    start();
    EXPECT_EQ(sim.screenCapture->runningStreams(), 1);
}

TEST_F(ScreenRecorderTest, neverTwoStreamsAtOnce) {
    recorder->start("1", QRectF(0, 0, 100, 100), RecordingFormat::mp4, true, folder());
    // This call comes while the first is still starting, and the third one while it records. Both
    // are ignored: one stream exists, and it has the first rectangle.
    recorder->start("1", QRectF(0, 0, 200, 200), RecordingFormat::mp4, true, folder());
    sim.scheduler->drain();
    recorder->start("1", QRectF(0, 0, 300, 300), RecordingFormat::mp4, true, folder());
    sim.scheduler->drain();
    ASSERT_EQ(sim.screenCapture->streams.size(), 1u);
    EXPECT_EQ(sim.screenCapture->streams[0]->options.rect, QRectF(0, 0, 100, 100));
}

TEST_F(ScreenRecorderTest, aGifIsConvertedSavedAndTheMovieRemoved) {
    SimFrameStream& stream = start(RecordingFormat::gif);
    pushFrames(stream, 15);
    stop();
    const QString name = baseName() + ".gif";
    // The conversion is announced before the result, so the order matters here.
    EXPECT_EQ(toastTexts(),
              (std::vector<QString>{"Convertendo para GIF…", "Gravação salva em " + name + " e copiada"}));
    EXPECT_EQ(toasts[0].symbol, "hourglass");
    EXPECT_EQ(savedFiles(), QStringList{name});
    EXPECT_TRUE(movieLeftovers().isEmpty());
    MovieReader gif(QDir(folder()).filePath(name));
    EXPECT_EQ(gif.codecName(), "gif");
    EXPECT_EQ(gif.size(), QSize(320, 180));
}

TEST_F(ScreenRecorderTest, aFolderThatCannotBeMadeKeepsTheMovieAndSaysSo) {
    // A plain file at the folder's path keeps a directory from being made there.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SimFrameStream& stream = start();
    pushFrames(stream, 3);
    stop();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].message.startsWith("Não deu para salvar a gravação: "));
    // The movie stays in the temporary folder, so a failed save does not lose the recording.
    EXPECT_EQ(movieLeftovers().size(), 1);
}

TEST_F(ScreenRecorderTest, aRecorderThatGoesAwayKeepsItsRecording) {
    SimFrameStream& stream = start();
    pushFrames(stream, 3);
    // Destroys the recorder in mid-recording without calling stop(); the work still queued must
    // finish and save the movie.
    recorder.reset();
    sim.scheduler->drain();
    EXPECT_EQ(savedFiles(), QStringList{baseName() + ".mp4"});
}

TEST_F(ScreenRecorderTest, theFrameAndBarShowWhileRecordingAndStopFromTheBar) {
    // The frame window expected below is the area widened by 3 on each side: y is 900 - 200 - 300
    // - 3 = 397, and the size is 400 + 6 by 300 + 6.
    start(RecordingFormat::mp4, QRectF(100, 200, 400, 300));
    ASSERT_NE(recorder->hud(), nullptr);
    const auto* frame = sim.ownWindows->record(recorder->hud()->frameWindow());
    const auto* bar = sim.ownWindows->record(recorder->hud()->controls());
    ASSERT_TRUE(frame && bar);
    EXPECT_TRUE(frame->visible && bar->visible);
    // Display-local (100, 200) from the top of a 900 pt screen: y up, the area spans 400..700.
    EXPECT_EQ(frame->frame, QRectF(97, 397, 406, 306));
    // Clicks on the frame fall through to what lies beneath, while the bar has to receive them for
    // its stop button.
    EXPECT_TRUE(frame->traits.clickThrough);
    EXPECT_FALSE(bar->traits.clickThrough);
    for (const auto* window : {frame, bar}) {
        EXPECT_TRUE(window->traits.nonActivating);
        EXPECT_TRUE(window->traits.allDesktops);
        EXPECT_EQ(window->traits.level, platform::WindowLevel::screenSaver);
    }
    QPushButton* stopButton = nullptr;
    for (QPushButton* button : recorder->hud()->controls()->findChildren<QPushButton*>())
        if (button->text() == "Parar")
            stopButton = button;
    ASSERT_NE(stopButton, nullptr);
    // No frame was pushed, so stopping from the bar ends with the same toast as stopping an empty
    // recording directly.
    stopButton->click();
    sim.scheduler->drain();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->hud(), nullptr);
    EXPECT_EQ(toastTexts(), std::vector<QString>{"A gravação ficou vazia."});
}

// The encoder may take seconds to deliver its first frame (a loaded machine, the first recording);
// the bar's clock waits for it, so the movie lasts what the clock read when it stopped.
TEST_F(ScreenRecorderTest, theBarsClockRunsFromTheFirstFrameAndTheMovieLastsWhatItRead) {
    SimFrameStream& stream = start();
    ASSERT_NE(recorder->hud(), nullptr);
    // findChild gives the first label in the bar, which has to be the clock.
    const auto* clock = recorder->hud()->controls()->findChild<QLabel*>();
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->text(), "0:00");
    sim.scheduler->advance(std::chrono::seconds(3));
    EXPECT_EQ(clock->text(), "0:00") << "no frame written yet";

    const double first = sim.scheduler->uptime();
    const double fps = stream.options.framesPerSecond;
    // Each frame is stamped with the current simulated time and the clock then moves on by 1/30 s.
    // 135 frames take 4.5 s, which the clock shows cut to 0:04.
    for (int i = 0; i < 135; ++i) { // 4.5 s
        ASSERT_TRUE(stream.pushFilled(test::colourOf(i), sim.scheduler->uptime()));
        sim.scheduler->advance(platform::Duration(1.0 / fps));
    }
    EXPECT_EQ(clock->text(), "0:04");
    const double recorded = sim.scheduler->uptime() - first;
    stop();

    ASSERT_EQ(savedFiles().size(), 1);
    MovieReader movie(QDir(folder()).filePath(savedFiles().front()));
    // The movie may differ from the measured time by one and a half frames, 0.05 s at 30 a second;
    // counting the 3 s wait before the first frame would fail this.
    EXPECT_NEAR(movie.duration(), recorded, 1.5 / fps);
}

} // namespace
} // namespace orbel::vistrel
