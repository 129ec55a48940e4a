/*
 * Turns an image into text lines or code payloads by wrapping the caller's callback and handing it
 * to the recognition engine. text() is built on observations() and joins the best readings, while
 * barcodes() has its own engine request but takes the same steps: drop a null callback, guard it
 * against a second answer, then deal with a missing engine. No state is kept between calls; a
 * request lives only in its callback.
 */
#include "TextRecognizer.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <memory>

namespace orbel::vistrel {

namespace {

using platform::BarcodeObservation;
using platform::Recognition;
using platform::TextObservation;

QString joinedLines(const std::vector<TextObservation>& lines) {
    QStringList readings;
    for (const TextObservation& line : lines) {
        // A line without a candidate is skipped, so it leaves no blank line in the joined text.
        if (const platform::RecognizedText* best = line.topCandidate())
            readings.append(best->string());
    }
    return readings.join(QLatin1Char('\n')).trimmed();
}

QStringList distinctPayloads(const std::vector<BarcodeObservation>& codes) {
    QStringList payloads;
    for (const BarcodeObservation& code : codes) {
        if (code.payloadString && !payloads.contains(*code.payloadString))
            payloads.append(*code.payloadString);
    }
    return payloads;
}

// Hands `done` on so that it runs at most once, whatever the engine does.
template <typename Value> std::function<void(Value)> once(std::function<void(Value)> done) {
    // The guard is copied when it is posted or passed to the engine, so the copies share one slot
    // through the pointer. Emptying the slot before the call means that a second answer, even one
    // made from inside `done`, finds nothing to run.
    auto pending = std::make_shared<std::function<void(Value)>>(std::move(done));
    return [pending](Value value) {
        if (auto fn = std::exchange(*pending, nullptr))
            fn(std::move(value));
    };
}

// Without an engine every request is answered empty, still on the main thread and later.
template <typename Value> bool answerWithoutEngine(const std::function<void(Value)>& done) {
    if (platform::Services::has<Recognition>())
        return false;
    // Posted rather than called directly, so the callback does not run before the request has
    // returned to its caller.
    platform::service<platform::Scheduler>().post([done] { done(Value{}); });
    return true;
}

} // namespace

void TextRecognizer::observations(const QImage& image, std::function<void(std::vector<TextObservation>)> done,
                                  platform::RecognitionUse use, Recognition::Cancellation cancelled) {
    if (!done)
        return;
    auto answer = once(std::move(done));
    if (answerWithoutEngine(answer))
        return;
    platform::service<Recognition>().recognizeText(image, answer, use, std::move(cancelled));
}

void TextRecognizer::text(const QImage& image, std::function<void(QString)> done) {
    if (!done)
        return;
    observations(image,
                 [done = std::move(done)](std::vector<TextObservation> lines) { done(joinedLines(lines)); });
}

void TextRecognizer::barcodes(const QImage& image, std::function<void(QStringList)> done) {
    if (!done)
        return;
    auto answer = once<std::vector<BarcodeObservation>>(
        [done = std::move(done)](std::vector<BarcodeObservation> codes) { done(distinctPayloads(codes)); });
    if (answerWithoutEngine(answer))
        return;
    platform::service<Recognition>().detectBarcodes(image, answer);
}

} // namespace orbel::vistrel
