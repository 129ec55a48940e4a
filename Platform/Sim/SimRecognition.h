#pragma once

#include "../Recognition.h"

#include <QByteArray>

#include <map>
#include <memory>

namespace orbel::platform {
class Scheduler;
}

namespace orbel::platform::sim {

// A recognition engine whose answers the test scripts per image (by its size and pixels).
// An image without a script has no text and no codes. Answers arrive through the scheduler's
// background work, so a test sees them after `drain()`.
class SimRecognition : public Recognition {
public:
    explicit SimRecognition(std::shared_ptr<Scheduler> scheduler);

    void recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                       Cancellation cancelled = {}) override;
    void detectBarcodes(const QImage& image, BarcodesDone done) override;

    void scriptText(const QImage& image, std::vector<TextObservation> lines);
    void scriptBarcodes(const QImage& image, std::vector<BarcodeObservation> codes);

    // A line read as `text` whose characters share `lineBox` (normalised, bottom-left origin)
    // in equal slices, left to right.
    static TextObservation line(const QString& text, const QRectF& lineBox);
    // Identity of an image for the scripts: equal pixels give equal keys, whatever the format.
    static QByteArray imageKey(const QImage& image);

    int textRequests = 0;
    std::vector<RecognitionUse> textUses;        // of every text request, in order
    std::vector<Cancellation> textCancellations; // likewise; null where none was given
    int barcodeRequests = 0;

private:
    std::shared_ptr<Scheduler> m_scheduler;
    std::map<QByteArray, std::vector<TextObservation>> m_text;
    std::map<QByteArray, std::vector<BarcodeObservation>> m_barcodes;
};

} // namespace orbel::platform::sim
