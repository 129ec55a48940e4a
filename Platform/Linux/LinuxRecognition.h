#pragma once

#include "../Recognition.h"
#include "WorkerPool.h"

#include <atomic>
#include <memory>
#include <variant>

namespace orbel::platform {
class Log;
class Scheduler;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

class TesseractTextReader;

// Tesseract for text and ZXing for codes, each on worker threads of its own, so codes never wait
// behind text. A text request is cut into regions that the text workers read side by side; each
// text worker loads its own Tesseract engine on its first request and keeps it. Answers go back
// to the main thread through the scheduler.
class LinuxRecognition : public Recognition {
public:
    // `textWorkers` 0 means one per processor core this process may use, up to eight.
    LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, int textWorkers = 0);
    ~LinuxRecognition() override;

    void recognizeText(const QImage& image, TextDone done) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

private:
    class TextRequest;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<std::atomic<bool>> m_missingEngineReported;
    // Last: their threads stop before the rest goes. ZXing keeps nothing between reads.
    std::unique_ptr<WorkerPool<TesseractTextReader>> m_textWorkers;
    std::unique_ptr<WorkerPool<std::monostate>> m_barcodeWorker;
};

} // namespace orbel::platform::linuxbackend
