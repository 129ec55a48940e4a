// Text and code recognition of a full 2560×1440 screen at 1x, the size of a whole-screen capture,
// beside the tesseract command line reading the same image with the same languages.
#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Linux/ZXingBarcodeReader.h"
#include "benchmarks/support/DesktopWithText.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

using namespace orbel::platform;
using linuxbackend::TesseractTextReader;
using orbel::bench::desktopWithText;

std::vector<TextObservation> recognize(Recognition& recognition, const QImage& image, RecognitionUse use) {
    std::vector<TextObservation> lines;
    QEventLoop loop;
    recognition.recognizeText(
        image,
        [&](std::vector<TextObservation> found) {
            lines = std::move(found);
            loop.quit();
        },
        use);
    loop.exec();
    return lines;
}

// The service as the program uses it, engines already loaded by an earlier request: an explicit
// request with every engine, and the capture's own sensitive-data check with one.
void BM_RecognizeTextOfScreen(benchmark::State& state, RecognitionUse use) {
    static const QImage image = desktopWithText();
    if (!TesseractTextReader::languageDataAvailable()) {
        state.SkipWithError("Tesseract language data por+eng is not installed");
        return;
    }
    auto scheduler = std::make_shared<linuxbackend::LinuxScheduler>();
    linuxbackend::LinuxRecognition recognition(scheduler, nullptr);
    recognize(recognition, image, use);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = recognize(recognition, image, use).size();
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["cores"] = QThread::idealThreadCount();
}
BENCHMARK_CAPTURE(BM_RecognizeTextOfScreen, explicit, RecognitionUse::explicitRequest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_RecognizeTextOfScreen, backgroundCheck, RecognitionUse::backgroundCheck)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// What a request pays for each engine that was released while idle: loading it again.
void BM_LoadTextEngine(benchmark::State& state) {
    if (!TesseractTextReader::languageDataAvailable()) {
        state.SkipWithError("Tesseract language data por+eng is not installed");
        return;
    }
    for (auto _ : state) {
        TesseractTextReader reader;
        if (!reader.load()) {
            state.SkipWithError("the engine did not load");
            return;
        }
    }
}
BENCHMARK(BM_LoadTextEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The peer: `tesseract <png> <out> -l por+eng` on the same screen, process start included. Its
// OpenMP threads spin for minutes on a loaded machine, so it runs single-threaded, its fastest here.
void BM_TesseractCommandLineOnScreen(benchmark::State& state) {
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    if (tesseract.isEmpty()) {
        state.SkipWithError("the tesseract command (package tesseract-ocr) is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("screen.png"));
    desktopWithText().save(png);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    const QStringList arguments{png, dir.filePath(QStringLiteral("out")), QStringLiteral("-l"),
                                QString::fromLatin1(TesseractTextReader::languages())};
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(tesseract, arguments);
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            state.SkipWithError("the tesseract command failed");
            return;
        }
    }
}
BENCHMARK(BM_TesseractCommandLineOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DetectBarcodesOfScreen(benchmark::State& state) {
    static const QImage image = desktopWithText();
    for (auto _ : state) {
        const auto codes = linuxbackend::readBarcodes(image);
        benchmark::DoNotOptimize(codes.data());
    }
}
BENCHMARK(BM_DetectBarcodesOfScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
