// Text and code recognition of a full 2560×1440 screen at 1x, the size of a whole-screen capture,
// beside the tesseract command line reading the same image with the same languages.
#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Linux/ZXingBarcodeReader.h"
#include "benchmarks/support/DesktopWithText.h"
#include "benchmarks/support/RunBenchmarks.h"
#include "benchmarks/support/RecognitionRequests.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace orbel::platform;
using linuxbackend::TesseractTextReader;
using orbel::bench::desktopWithText;
using orbel::bench::ownProcessCpuMs;
using orbel::bench::recognize;

// The service as the program uses it, engines already loaded by an earlier request: an explicit
// request with every engine, and the capture's own sensitive-data check with one. `cpu_ms` is what
// one reading costs the machine, whatever the load (the check's goal is a few seconds of it).
void BM_RecognizeTextOfScreen(benchmark::State& state, RecognitionUse use) {
    static const QImage image = desktopWithText();
    if (!TesseractTextReader::languageDataAvailable()) {
        state.SkipWithError("Tesseract language data por+eng is not installed");
        return;
    }
    auto scheduler = std::make_shared<linuxbackend::LinuxScheduler>();
    linuxbackend::LinuxRecognition recognition(scheduler, nullptr);
    recognize(recognition, image, use);
    const double cpuBefore = ownProcessCpuMs();
    std::vector<TextObservation> found;
    for (auto _ : state)
        found = recognize(recognition, image, use);
    state.counters["cpu_ms"] = (ownProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(found.size());
    // What a cheaper reading must not lose: the screen's e-mail addresses in small grey text, whole.
    static const QRegularExpression email(QStringLiteral("cobranca\\d+@empresa\\.com\\.br"));
    state.counters["emails"] =
        static_cast<double>(std::count_if(found.begin(), found.end(), [](const auto& line) {
            return line.topCandidate() && line.topCandidate()->string().contains(email);
        }));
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
                                QString::fromLatin1(TesseractTextReader::kReadingLanguages)};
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
    return orbel::bench::runOffscreenBenchmarks(argc, argv);
}
