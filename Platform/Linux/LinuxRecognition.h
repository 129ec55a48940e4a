#pragma once

#include "../Recognition.h"

#include <atomic>
#include <memory>

namespace orbel::platform {
class Log;
class Scheduler;
} // namespace orbel::platform

namespace orbel::platform::linuxbackend {

// Tesseract for text and ZXing for codes, on a few worker threads of their own; each worker
// loads its own Tesseract engine on its first text request and keeps it. Answers go back to
// the main thread through the scheduler.
class LinuxRecognition : public Recognition {
public:
    LinuxRecognition(std::shared_ptr<Scheduler> scheduler, std::shared_ptr<Log> log, int workers = 2);
    ~LinuxRecognition() override;

    void recognizeText(const QImage& image, TextDone done) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

private:
    class Pool;
    std::shared_ptr<Scheduler> m_scheduler;
    std::shared_ptr<Log> m_log;
    std::shared_ptr<std::atomic<bool>> m_missingEngineReported;
    std::unique_ptr<Pool> m_pool; // last: its threads stop before the rest goes
};

} // namespace orbel::platform::linuxbackend
