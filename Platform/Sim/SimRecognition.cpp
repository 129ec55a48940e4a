/*
 * Answers text and barcode requests from tables of scripted observations, keyed by a hash of the
 * image. A request counts itself and copies its answer from the table straight away; only the
 * delivery goes through the scheduler. A script set after the request therefore does not alter the
 * answer already on its way.
 */
#include "SimRecognition.h"

#include "../Scheduler.h"

#include <QCryptographicHash>

namespace orbel::platform::sim {

SimRecognition::SimRecognition(std::shared_ptr<Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

void SimRecognition::recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                                   Cancellation cancelled) {
    ++textRequests;
    textUses.push_back(use);
    textCancellations.push_back(cancelled);
    auto it = m_text.find(imageKey(image));
    // The delivery lambda is not mutable, so its captures are const; the shared pointer still lets
    // it move the vector out to the callback.
    auto result = std::make_shared<std::vector<TextObservation>>();
    if (it != m_text.end())
        *result = it->second;
    m_scheduler->background([] {},
                            [result, done = std::move(done), cancelled = std::move(cancelled)] {
                                // The flag is read at delivery, so a cancel made between the
                                // request and the drain still drops the answer.
                                if (done && !(cancelled && *cancelled))
                                    done(std::move(*result));
                            });
}

void SimRecognition::detectBarcodes(const QImage& image, BarcodesDone done) {
    ++barcodeRequests;
    auto it = m_barcodes.find(imageKey(image));
    auto result = std::make_shared<std::vector<BarcodeObservation>>();
    if (it != m_barcodes.end())
        *result = it->second;
    m_scheduler->background([] {},
                            [result, done = std::move(done)] {
                                if (done)
                                    done(std::move(*result));
                            });
}

void SimRecognition::scriptText(const QImage& image, std::vector<TextObservation> lines) {
    m_text[imageKey(image)] = std::move(lines);
}

void SimRecognition::scriptBarcodes(const QImage& image, std::vector<BarcodeObservation> codes) {
    m_barcodes[imageKey(image)] = std::move(codes);
}

TextObservation SimRecognition::line(const QString& text, const QRectF& lineBox) {
    std::vector<QRectF> boxes;
    const qsizetype count = text.size();
    boxes.reserve(static_cast<std::size_t>(count));
    // Four characters in a box at x 0.2, 0.4 wide, get slices of 0.1 starting at 0.2, 0.3, 0.4 and
    // 0.5. Empty text gets no boxes and skips the division by zero. The count is in UTF-16 units,
    // so a surrogate pair takes two slices.
    const double slice = count > 0 ? lineBox.width() / static_cast<double>(count) : 0.0;
    for (qsizetype i = 0; i < count; ++i)
        boxes.emplace_back(lineBox.x() + slice * static_cast<double>(i), lineBox.y(), slice,
                           lineBox.height());
    TextObservation observation;
    observation.boundingBox = lineBox;
    observation.candidates.emplace_back(text, std::move(boxes));
    return observation;
}

QByteArray SimRecognition::imageKey(const QImage& image) {
    // Null images share one key, so a script set for one answers for them all.
    if (image.isNull())
        return {};
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The size goes into the hash first, so a 2x3 and a 3x2 image with the same bytes get
    // different keys.
    const QByteArray size = QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height());
    hash.addData(size);
    const auto rowBytes = static_cast<qsizetype>(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes));
    return hash.result();
}

} // namespace orbel::platform::sim
