// Screen recording: a 1280×720 area at 30 frames a second for 10 s (frames dropped, CPU, file
// size; needs an X server: scripts/with-x11 build/benchmarks/recording_benchmark), and the making
// of a 5 s GIF of 960×540 (runs anywhere).
#include "Platform/FileSystem.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/ScreenCapture.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "VistrelKit/Recording/GIFMaker.h"
#include "VistrelKit/Recording/MovieReader.h"
#include "VistrelKit/Recording/VideoWriter.h"
#include "tests/support/MovingX11Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace orbel;
using namespace orbel::vistrel;

// User plus system time used so far by all threads of this process, child processes excluded. 2 s
// and 500000 µs count as 2.5. The total only grows, so a caller takes the difference of two
// readings.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Waits while events are still being dispatched, which a plain sleep would hold up.
void runEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Turns the writer's callback into a blocking call. The callback fills a local variable, so this
// returns only once it has run; the wait goes in slices of 10 ms, which can add about that much to
// a measured time.
MovieResult finish(MovieWriter& writer) {
    std::optional<MovieResult> result;
    writer.finish([&](MovieResult r) { result = r; });
    while (!result)
        runEventLoop(10);
    return *result;
}

void BM_Record1280x720For10s(benchmark::State& state) {
    if (!platform::linuxbackend::X11Connection::get()) {
        state.SkipWithError("needs an X11 display");
        return;
    }
    const QSize size(1280, 720);
    QTemporaryDir folder;
    const QString path = folder.filePath("movie.mp4");
    for (auto _ : state) {
        // This rectangle lies wholly inside the recorded area: it spans 100 to 900 across and 100
        // to 600 down.
        test::MovingX11Window moving(QRect(100, 100, 800, 500));
        MovieWriterOrError made = VideoWriter::create(path, size, 30);
        if (!made.writer) {
            state.SkipWithError(made.error.toStdString().c_str());
            return;
        }
        // Shared, because the frame callback below keeps its own copy, and the writer thus lives
        // as long as the stream holds that callback.
        std::shared_ptr<MovieWriter> writer = made.writer;
        platform::StreamOptions options;
        options.displayId = platform::service<platform::Screens>().screens().front().id;
        // The area starts at the screen's top left corner and has the same size in points and in
        // pixels, so nothing is asked to be scaled.
        options.rect = QRectF(QPointF(0, 0), QSizeF(size));
        options.pixelSize = size;
        options.framesPerSecond = 30;
        // Both baselines are taken after the window and the writer exist, so their making is not
        // counted.
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        auto stream = platform::service<platform::ScreenCapture>().startStream(
            options, writer->queue(),
            [writer](const platform::StreamFrame& frame) { writer->append(frame); });
        if (!stream) {
            state.SkipWithError(stream.message.toStdString().c_str());
            return;
        }
        runEventLoop(10'000);
        (*stream)->stop();
        // The stream is stopped first, then the movie is closed, and only after that is the file
        // read back. The time and CPU of finishing are part of the figures.
        const MovieResult result = finish(*writer);
        const double seconds = wall.elapsed() / 1000.0;
        const double cpu = cpuSeconds() - cpuBefore;
        // Counts the frames that can really be read from the file; 10 s at 30 frames a second
        // would give about 300.
        int frames = 0;
        MovieReader reader(path);
        while (reader.next())
            ++frames;
        state.counters["frames"] = frames;
        state.counters["dropped"] = (*stream)->droppedFrames();
        // The average number of cores kept busy: 5 s of CPU over 10 s of wall time gives 0.5.
        state.counters["cores"] = cpu / seconds;
        state.counters["MB"] = QFileInfo(path).size() / 1e6;
        if (result.status != MovieResult::Status::written)
            state.SkipWithError("the movie was not written");
    }
}

// A 5 s movie of 960×540 with a gradient and a moving block, made once.
QString gifSourceMovie(const QString& folder) {
    const QSize size(960, 540);
    const QString path = QDir(folder).filePath("source.mp4");
    MovieWriterOrError made = VideoWriter::create(path, size, 30);
    QImage frame(size, QImage::Format_RGB32);
    // 150 frames at 30 a second make the 5 s, the last one stamped 149/30, about 4.97 s. The block
    // moves 5 pixels a frame and ends at x = 745, its right edge at 865, still inside the 960 wide
    // picture.
    for (int i = 0; i < 150; ++i) {
        QPainter painter(&frame);
        QLinearGradient gradient(0, 0, size.width(), size.height());
        gradient.setColorAt(0, QColor(20, 40, 120));
        gradient.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(frame.rect(), gradient);
        painter.fillRect(QRect(i * 5, 200, 120, 120), QColor(40, 200, 80));
        // Painting ends before the frame is handed over. The same QImage is painted again in the
        // next round; should a shared copy still be held, Qt detaches it first, so the earlier
        // frame keeps its pixels.
        painter.end();
        made.writer->append({frame, i / 30.0});
    }
    // The movie must be complete before its path is returned, since the GIF is made from that
    // file.
    finish(*made.writer);
    return path;
}

// The source movie is made before the loop, so only the GIF's making is timed. Each iteration
// writes to the same path, and the size reported is that of the last GIF.
void BM_Gif960x540Of5s(benchmark::State& state) {
    QTemporaryDir folder;
    const QString movie = gifSourceMovie(folder.path());
    const QString gif = folder.filePath("movie.gif");
    for (auto _ : state) {
        const platform::Result made = GIFMaker::make(movie, gif);
        if (!made)
            state.SkipWithError(made.message.toStdString().c_str());
    }
    state.counters["MB"] = QFileInfo(gif).size() / 1e6;
}

// Real time is reported because the recording mostly waits in the event loop, and the main
// thread's CPU time would say little about its length.
BENCHMARK(BM_Record1280x720For10s)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Gif960x540Of5s)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The platform is installed before the benchmarks run, because the recording looks up its screens
// and its capture through platform::service.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
