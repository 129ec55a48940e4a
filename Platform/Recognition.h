#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orbel::platform {

// One reading of a text line. Every box is in normalised image coordinates (0 to 1 on both
// axes) with the origin at the bottom-left corner of the image, y up.
class RecognizedText {
public:
    RecognizedText() = default;
    // `characterBoxes` holds one box per UTF-16 unit of `string`; a null rectangle marks a
    // character whose place is not known. Missing entries count as unknown, extra ones are dropped.
    RecognizedText(QString string, std::vector<QRectF> characterBoxes);

    const QString& string() const { return m_string; }
    const std::vector<QRectF>& characterBoxes() const { return m_boxes; }

    // The box around the characters [start, start + length) of `string()`. None for an empty
    // range, a range outside the string, or when no character of the range has a known place.
    std::optional<QRectF> boundingBox(qsizetype start, qsizetype length) const;

private:
    QString m_string;
    std::vector<QRectF> m_boxes;
};

// A recognised line of text with its readings, best first (none when nothing could be read).
struct TextObservation {
    QRectF boundingBox; // the whole line, normalised as above
    std::vector<RecognizedText> candidates;

    const RecognizedText* topCandidate() const { return candidates.empty() ? nullptr : &candidates.front(); }
};

// A barcode or 2-D code found in an image.
struct BarcodeObservation {
    QString symbology;                    // for example "QRCode", "Code128"
    std::optional<QString> payloadString; // absent when the payload is binary data, not text
};

// Who waits for a text recognition: the user, who asked for it, or nobody yet (a check the
// program runs on its own). A background check is read with one engine, so it holds little memory;
// an explicit request may read with several at once.
enum class RecognitionUse { explicitRequest, backgroundCheck };

// Text and barcode recognition in still images. Work runs off the main thread; every call
// answers exactly once, on the main thread, and never throws: an image that cannot be read,
// a failed engine or an image without text gives an empty list. A cancelled text request is the
// one exception: it never answers.
class Recognition {
public:
    using TextDone = std::function<void(std::vector<TextObservation>)>;
    using BarcodesDone = std::function<void(std::vector<BarcodeObservation>)>;
    // Set (from the main thread) by whoever no longer wants a text request's answer: a request
    // not yet started is dropped, one under way stops at the engine's next check.
    using Cancellation = std::shared_ptr<std::atomic<bool>>;
    static Cancellation makeCancellation() { return std::make_shared<std::atomic<bool>>(false); }

    virtual ~Recognition() = default;

    // The text lines of `image` in reading order, read as Brazilian Portuguese first and
    // English second, with language correction. The image is read at its full resolution.
    virtual void recognizeText(const QImage& image, TextDone done, RecognitionUse use,
                               Cancellation cancelled = {}) = 0;
    // The barcodes and 2-D codes of `image` of every supported symbology, in the engine's order;
    // repeated codes are all reported.
    virtual void detectBarcodes(const QImage& image, BarcodesDone done) = 0;
};

} // namespace orbel::platform
