#pragma once

#include "../Recognition.h"
#include "EnginePool.h"
#include "WorkerPool.h"

#include <atomic>
#include <memory>

namespace orbel::platform {
class Log;
class Scheduler;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

class TesseractTextReader;

// Tesseract for text and ZXing for codes, each on worker threads of its own, so codes never wait
// behind text. A text request is cut into regions that Tesseract engines read side by side: a
// background check with one engine, an explicit request with up to one per worker. Engines come
// from a pool that loads them when asked for and releases them once idle for `idleTime`, then
// hands the freed memory back to the system. Answers go back to the main thread through the
// scheduler.
class LinuxRecognition : public Recognition {
public:
    static constexpr Duration kEngineIdleTime{15};

    // `textWorkers` 0 means one per processor core this process may use, up to eight.
    LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, int textWorkers = 0,
                     Duration idleTime = kEngineIdleTime);
    ~LinuxRecognition() override;

    void recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                       Cancellation cancelled = {}) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

private:
    class TextRequest;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<std::atomic<bool>> m_missingEngineReported;
    std::shared_ptr<EnginePool<TesseractTextReader>> m_engines;
    // Last: their threads stop before the rest goes. ZXing keeps nothing between reads.
    std::unique_ptr<WorkerPool> m_textWorkers;
    std::unique_ptr<WorkerPool> m_barcodeWorker;
};

} // namespace orbel::platform::linuxbackend
