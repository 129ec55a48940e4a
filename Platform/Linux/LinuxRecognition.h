#pragma once

#include "../Recognition.h"
#include "EnginePool.h"
#include "WorkerPool.h"

#include <atomic>
#include <functional>
#include <memory>

namespace orbel::platform {
class Log;
class Scheduler;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

class TesseractTextReader;

// Tesseract for text and ZXing for codes, each on worker threads of its own, so codes never wait
// behind text. A text request is cut into regions that Tesseract engines read side by side: an
// explicit request with up to one engine per worker; a background check with one engine of its
// own, on one thread that runs only when no other work wants the processor. Engines come from
// pools that load them when asked for and release them once idle for `idleTime`, then hand the
// freed memory back to the system; threads end once they have nothing to do. Answers go back to
// the main thread through the scheduler.
class LinuxRecognition : public Recognition {
public:
    static constexpr Duration kEngineIdleTime{15};
    // Runs off the main thread each time the last engine left has been released and the memory
    // it held handed back: what else only readings use may go too.
    using AfterRelease = std::function<void()>;

    // `textWorkers` 0 means one per processor core this process may use, up to eight.
    LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, int textWorkers = 0,
                     Duration idleTime = kEngineIdleTime, AfterRelease afterRelease = {});
    ~LinuxRecognition() override;

    void recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                       Cancellation cancelled = {}) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

private:
    class TextRequest;
    struct Pools;
    using Engines = EnginePool<TesseractTextReader>;
    // Engines that serve jobs on `workers` and are released on `releasers`.
    static std::shared_ptr<Engines> makeEngines(std::shared_ptr<Scheduler> scheduler, WorkerPool& workers,
                                                WorkerPool& releasers, Duration idleTime, const char* languages,
                                                std::function<void()> afterRelease);

    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<std::atomic<bool>> m_missingEngineReported;
    std::shared_ptr<Engines> m_engines;
    std::shared_ptr<Engines> m_checkEngines;
    // ZXing keeps nothing between reads.
    std::unique_ptr<WorkerPool> m_textWorkers;
    std::unique_ptr<WorkerPool> m_checkWorker;
    std::unique_ptr<WorkerPool> m_barcodeWorker;
};

} // namespace orbel::platform::linuxbackend
