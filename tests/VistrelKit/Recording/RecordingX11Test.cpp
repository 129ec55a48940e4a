/*
 * Records a real X11 screen from start to saved file and looks at the result from outside: a root
 * screenshot must show the red frame and control bar, while the decoded movie must not contain the
 * bar. Frames pass from the capture stream through a counting wrapper into the real video writer,
 * and the test paces itself by that count. The saved movie is then converted to a GIF and its
 * size, frame count and motion are checked. The base fixture's scheduler and screen capture are
 * replaced by the Linux ones before the recorder is built, so waiting is done with waitFor and not
 * by advancing a clock.
 */
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "VistrelKit/Recording/GIFMaker.h"
#include "VistrelKit/Recording/MovieReader.h"
#include "VistrelKit/Recording/RecordingHUD.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "VistrelKit/Recording/VideoWriter.h"
#include "tests/support/MovingX11Window.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QWidget>

#include <atomic>
#include <cmath>

namespace orbel::vistrel {
namespace {

using orbel::test::waitFor;

// The red of the bar's stop button and dot.
bool barRed(QRgb pixel) {
    return std::abs(qRed(pixel) - 255) < 30 && std::abs(qGreen(pixel) - 59) < 30 &&
           std::abs(qBlue(pixel) - 48) < 30;
}

int countBarRed(const QImage& image, const QRect& area) {
    int count = 0;
    // Clipping keeps pixel() inside the image; an area wholly outside it gives an empty rectangle
    // and a count of 0.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += barRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    // Looks at every second pixel both ways, a quarter of them, so thresholds count samples and
    // not pixels. `b` must be at least as large as `a`.
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// The movie writer the recorder uses, counting the frames it is handed: the test waits for
// frames, never for time, so a loaded machine only makes it slower.
class CountingWriter : public MovieWriter {
public:
    CountingWriter(std::shared_ptr<MovieWriter> inner, std::shared_ptr<std::atomic<int>> count)
        : m_inner(std::move(inner)), m_count(std::move(count)) {}
    // Work stays on the inner writer's own queue; the wrapper adds none.
    std::shared_ptr<platform::SerialQueue> queue() const override { return m_inner->queue(); }
    // Counts after the inner writer has taken the frame, so the total never runs ahead of it. The
    // counter is atomic because the test reads it while frames are still arriving.
    void append(const platform::StreamFrame& frame) override {
        m_inner->append(frame);
        ++*m_count;
    }
    void finish(std::function<void(MovieResult)> done) override { m_inner->finish(std::move(done)); }

private:
    std::shared_ptr<MovieWriter> m_inner;
    std::shared_ptr<std::atomic<int>> m_count;
};

class RecordingX11Test : public orbel::test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the display is used; `recorder` then stays null, which TearDown accepts.
        if (IsSkipped())
            return;
        platform::Services::set<platform::Scheduler>(
            std::make_shared<platform::linuxbackend::LinuxScheduler>());
        platform::Services::set<platform::ScreenCapture>(
            std::make_shared<platform::linuxbackend::LinuxScreenCapture>(
                screens, ownWindows, sim.log, platform::linuxbackend::LinuxScreenCapture::Options{}));
        RecorderOutlets outlets;
        outlets.toast = [this](const QString& message, const QString&, double) { toasts << message; };
        outlets.copyFile = [this](const QString& path) { saved = path; };
        // The factory holds its own share of the counter and not a pointer to the fixture, so a
        // writer can keep counting for as long as it lives. A failed creation passes through
        // unwrapped with its error.
        recorder = std::make_unique<ScreenRecorder>(
            outlets, [count = appended](const QString& path, QSize size, double fps) {
                MovieWriterOrError made = VideoWriter::create(path, size, fps);
                if (made.writer)
                    made.writer = std::make_shared<CountingWriter>(made.writer, count);
                return made;
            });
    }
    void TearDown() override {
        recorder.reset();
        X11SimTest::TearDown();
    }

    // The count runs on through the whole test, so a wait for further frames asks for the current
    // count plus that number.
    bool waitForFrames(int count) {
        return waitFor([&] { return *appended >= count; }, 120000);
    }

    std::shared_ptr<std::atomic<int>> appended = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<ScreenRecorder> recorder;
    QStringList toasts;
    QString saved;
};

TEST_F(RecordingX11Test, recordsAMovingWindowWithTheFrameAndBarOnScreenButNotInTheMovie) {
    const platform::Screen screen = screens->screens().front();
    // Close to the screen's edges, so the bar finds no room outside and sits inside the area.
    const QRect area(20, 20, static_cast<int>(screen.frame.width()) - 40,
                     static_cast<int>(screen.frame.height()) - 30);
    // Lives until the end of the test, so something inside the area changes during the whole
    // recording.
    orbel::test::MovingX11Window moving(QRect(200, 150, 480, 320));

    recorder->start(screen.id, QRectF(area), RecordingFormat::mp4, true, home() + "/Gravações");
    ASSERT_TRUE(waitFor([&] { return recorder->isRecording(); })) << toasts.join("; ").toStdString();
    ASSERT_TRUE(waitForFrames(10)) << "the stream handed over " << appended->load() << " frames";

    const QString shotPath = home() + "/recording-hud.png";
    const QImage shot =
        orbel::test::rootScreenshot(home(), "recording-hud").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull()) << "import gave no screenshot";
    // Taken while recording, since the bar's place is needed later to search the movie's frames.
    const QRect bar = recorder->hud()->controls()->frameGeometry();
    EXPECT_TRUE(area.contains(bar)) << "the bar sits inside the area here";
    EXPECT_GT(countBarRed(shot, bar), 50) << "no bar on screen; see " << shotPath.toStdString();
    // The frame's line runs 1 to 3 pixels outside the area.
    EXPECT_TRUE(barRed(shot.pixel(area.left() - 2, area.center().y()))) << shotPath.toStdString();
    EXPECT_TRUE(barRed(shot.pixel(area.center().x(), area.top() - 2)));
    // Two pixels inside the left edge must not be red: the line stays out of the recorded area.
    EXPECT_FALSE(barRed(shot.pixel(area.left() + 2, area.center().y())));

    // At least 10 frames are in already, so 30 more give the 40 expected of the movie below.
    ASSERT_TRUE(waitForFrames(appended->load() + 30)) << "the stream stopped at " << appended->load() << " frames";
    recorder->stop(false);
    // `saved` is set by the copyFile outlet, so a path here means that the file was handed on;
    // otherwise the toasts tell why.
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }, 20000)) << toasts.join("; ").toStdString();

    MovieReader movie(saved);
    ASSERT_TRUE(movie.isOpen()) << movie.error().toStdString();
    EXPECT_EQ(movie.codecName(), "h264");
    EXPECT_EQ(movie.size(), area.size());
    const double duration = movie.duration();
    std::vector<QImage> frames;
    int withBar = 0;
    while (auto frame = movie.next()) {
        // The bar's rectangle is in screen coordinates and the movie starts at the area's corner
        // (20, 20), so a bar at (300, 500) would be looked for at (280, 480).
        withBar += countBarRed(frame->image, bar.translated(-area.topLeft())) > 20 ? 1 : 0;
        frames.push_back(frame->image);
    }
    // Every frame handed to the writer is in the movie, however many a loaded machine dropped before.
    EXPECT_EQ(frames.size(), std::size_t(appended->load()));
    EXPECT_GE(frames.size(), 40u);
    EXPECT_EQ(withBar, 0) << "our bar was recorded";
    ASSERT_GE(frames.size(), 2u);
    // Compares the first frame with the middle one; a stream that repeated a single picture would
    // pass the frame counts but fail here.
    EXPECT_GT(differingPixels(frames.front(), frames[frames.size() / 2]), 500)
        << "the moving block did not move";

    const QString gif = home() + "/movie.gif";
    ASSERT_TRUE(GIFMaker::make(saved, gif));
    MovieReader animation(gif);
    EXPECT_EQ(animation.size(), GIFMaker::fittedSize(area.size()));
    std::vector<QImage> gifFrames;
    while (auto frame = animation.next())
        gifFrames.push_back(frame->image);
    // One frame per twelfth of a second of the movie, dropped frames or not.
    EXPECT_EQ(gifFrames.size(), GIFMaker::sampleTimes(duration).size());
    ASSERT_GE(gifFrames.size(), 2u);
    EXPECT_GT(differingPixels(gifFrames.front(), gifFrames.back()), 100);
}

} // namespace
} // namespace orbel::vistrel
