#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/LinuxScreenCapture.h"
#include "VistrelKit/Recording/GIFMaker.h"
#include "VistrelKit/Recording/MovieReader.h"
#include "VistrelKit/Recording/RecordingHUD.h"
#include "VistrelKit/Recording/ScreenRecorder.h"
#include "tests/support/MovingX11Window.h"
#include "tests/support/RootScreenshot.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11SimTest.h"

#include <QElapsedTimer>
#include <QWidget>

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
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += barRed(image.pixel(x, y)) ? 1 : 0;
    return count;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); y += 2)
        for (int x = 0; x < a.width(); x += 2)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}

// Lets the event loop run for a while; the recording goes on in real time.
void runFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    waitFor([&] { return clock.elapsed() >= milliseconds; }, milliseconds + 1000);
}

class RecordingX11Test : public orbel::test::X11SimTest {
protected:
    void SetUp() override {
        X11SimTest::SetUp();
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
        recorder = std::make_unique<ScreenRecorder>(outlets);
    }
    void TearDown() override {
        recorder.reset();
        X11SimTest::TearDown();
    }

    std::unique_ptr<ScreenRecorder> recorder;
    QStringList toasts;
    QString saved;
};

TEST_F(RecordingX11Test, recordsAMovingWindowWithTheFrameAndBarOnScreenButNotInTheMovie) {
    const platform::Screen screen = screens->screens().front();
    // Close to the screen's edges, so the bar finds no room outside and sits inside the area.
    const QRect area(20, 20, static_cast<int>(screen.frame.width()) - 40,
                     static_cast<int>(screen.frame.height()) - 30);
    orbel::test::MovingX11Window moving(QRect(200, 150, 480, 320));
    runFor(200);

    recorder->start(screen.id, QRectF(area), RecordingFormat::mp4, true, home() + "/Gravações");
    ASSERT_TRUE(waitFor([&] { return recorder->isRecording(); })) << toasts.join("; ").toStdString();
    runFor(1000);

    const QString shotPath = home() + "/recording-hud.png";
    const QImage shot =
        orbel::test::rootScreenshot(home(), "recording-hud").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull()) << "import gave no screenshot";
    const QRect bar = recorder->hud()->controls()->frameGeometry();
    EXPECT_TRUE(area.contains(bar)) << "the bar sits inside the area here";
    EXPECT_GT(countBarRed(shot, bar), 50) << "no bar on screen; see " << shotPath.toStdString();
    // The frame's line runs 1 to 3 pixels outside the area.
    EXPECT_TRUE(barRed(shot.pixel(area.left() - 2, area.center().y()))) << shotPath.toStdString();
    EXPECT_TRUE(barRed(shot.pixel(area.center().x(), area.top() - 2)));
    EXPECT_FALSE(barRed(shot.pixel(area.left() + 2, area.center().y())));

    runFor(2000);
    recorder->stop(false);
    ASSERT_TRUE(waitFor([&] { return !saved.isEmpty(); }, 20000)) << toasts.join("; ").toStdString();

    MovieReader movie(saved);
    ASSERT_TRUE(movie.isOpen()) << movie.error().toStdString();
    EXPECT_EQ(movie.codecName(), "h264");
    EXPECT_EQ(movie.size(), area.size());
    const double duration = movie.duration();
    EXPECT_GT(duration, 2.7);
    std::vector<QImage> frames;
    int withBar = 0;
    while (auto frame = movie.next()) {
        withBar += countBarRed(frame->image, bar.translated(-area.topLeft())) > 20 ? 1 : 0;
        frames.push_back(frame->image);
    }
    // 30 frames a second for 3 s, less what a loaded machine drops (the screenshot stalls the server).
    EXPECT_GT(frames.size(), 30u);
    EXPECT_EQ(withBar, 0) << "our bar was recorded";
    ASSERT_GE(frames.size(), 2u);
    EXPECT_GT(differingPixels(frames.front(), frames[frames.size() / 2]), 500)
        << "the moving block did not move";

    const QString gif = home() + "/movie.gif";
    ASSERT_TRUE(GIFMaker::make(saved, gif));
    MovieReader animation(gif);
    EXPECT_EQ(animation.size(), GIFMaker::fittedSize(area.size()));
    std::vector<QImage> gifFrames;
    while (auto frame = animation.next())
        gifFrames.push_back(frame->image);
    // One frame per twelfth of a second, but for the times the movie dropped.
    EXPECT_LE(gifFrames.size(), GIFMaker::sampleTimes(duration).size());
    EXPECT_GE(gifFrames.size(), 12u);
    ASSERT_GE(gifFrames.size(), 2u);
    EXPECT_GT(differingPixels(gifFrames.front(), gifFrames.back()), 100);
}

} // namespace
} // namespace orbel::vistrel
