/*
 * Checks that the recognition module is loaded once, on demand, and that requests survive the
 * wait. LazyRecognition is given a loader that returns either an engine or an error text; requests
 * made before the load has finished are held and then passed to the engine, or answered with
 * nothing if there is none. Work runs only when the simulated scheduler is drained, so a test can
 * look at the state in between. The last test covers the search for a module file itself.
 */
#include "Platform/Linux/LazyRecognition.h"
#include "Platform/LoadableModule.h"
#include "Platform/Sim/SimLog.h"
#include "Platform/Sim/SimRecognition.h"
#include "Platform/Sim/SimScheduler.h"

#include <gtest/gtest.h>

#include <QImage>

namespace orbel::platform {
namespace {

using linuxbackend::LazyRecognition;
using linuxbackend::RecognitionEngineOrError;

class LazyRecognitionTest : public ::testing::Test {
protected:
    static QImage picture(QRgb colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    }

    std::shared_ptr<sim::SimScheduler> scheduler = std::make_shared<sim::SimScheduler>();
    std::shared_ptr<sim::SimLog> log = std::make_shared<sim::SimLog>();
    // Declared after the scheduler because it is built with it.
    std::shared_ptr<sim::SimRecognition> engine = std::make_shared<sim::SimRecognition>(scheduler);
    // Counted up by the loaders that the tests pass in, to show that loading is not repeated.
    int loads = 0;
};

TEST_F(LazyRecognitionTest, RequestsMadeWhileTheModuleLoadsAreAnsweredByItOnceItIsIn) {
    const QImage text = picture(qRgb(255, 255, 255));
    const QImage code = picture(qRgb(0, 0, 0));
    // The simulated engine answers by picture, so the text and the code need pictures of different
    // colours.
    engine->scriptText(text, {sim::SimRecognition::line("Olá", QRectF(0.1, 0.1, 0.5, 0.2))});
    engine->scriptBarcodes(code, {{"QRCode", QString("https://exemplo.com.br")}});
    LazyRecognition recognition(scheduler, log, [&] {
        ++loads;
        return RecognitionEngineOrError{engine, {}};
    });

    QStringList answers;
    recognition.recognizeText(
        text, [&](std::vector<TextObservation> lines) { answers << lines.front().topCandidate()->string(); },
        RecognitionUse::explicitRequest);
    recognition.detectBarcodes(
        code, [&](std::vector<BarcodeObservation> codes) { answers << *codes.front().payloadString; });
    // Nothing reaches the engine before the module is in.
    EXPECT_EQ(engine->textRequests, 0);
    // Finishes the load and runs what was held back; the answers are expected in the order of the
    // requests, text first.
    scheduler->drain();
    EXPECT_EQ(answers, QStringList({"Olá", "https://exemplo.com.br"}));

    // Once in, it stays: later requests go straight to the engine.
    recognition.detectBarcodes(
        code, [&](std::vector<BarcodeObservation> codes) { answers << *codes.front().payloadString; });
    scheduler->drain();
    EXPECT_EQ(answers.size(), 3);
    EXPECT_EQ(loads, 1);
    // A load that succeeds writes nothing to the log.
    EXPECT_TRUE(log->lines.isEmpty());
}

TEST_F(LazyRecognitionTest, ARequestGivenUpWhileTheModuleLoadsNeverReachesTheEngine) {
    const QImage text = picture(qRgb(255, 255, 255));
    engine->scriptText(text, {sim::SimRecognition::line("Olá", QRectF(0.1, 0.1, 0.5, 0.2))});
    LazyRecognition recognition(scheduler, log, [&] { return RecognitionEngineOrError{engine, {}}; });
    int answers = 0;
    const auto count = [&](std::vector<TextObservation>) { ++answers; };
    // The flag is shared with the request and set only after the request was made, so it has to be
    // looked at again when the held requests are passed on.
    const Recognition::Cancellation cancelled = Recognition::makeCancellation();
    recognition.recognizeText(text, count, RecognitionUse::backgroundCheck, cancelled);
    // The same picture and callback without the flag: exactly one engine request and one answer
    // show that only the cancelled one was dropped.
    recognition.recognizeText(text, count, RecognitionUse::explicitRequest);
    *cancelled = true;
    scheduler->drain();
    EXPECT_EQ(engine->textRequests, 1);
    EXPECT_EQ(answers, 1);
}

TEST_F(LazyRecognitionTest, AMissingModuleIsLoggedOnceAndEveryRequestIsAnsweredWithNothing) {
    LazyRecognition recognition(scheduler, log, [&] {
        ++loads;
        return RecognitionEngineOrError{nullptr, "módulo tavrin-orbel-recognition.so indisponível"};
    });
    int answered = 0;
    // An empty answer adds 1 and any other adds 100, so the total of 3 below can only come from
    // three empty answers.
    const auto noText = [&](std::vector<TextObservation> lines) { answered += lines.empty() ? 1 : 100; };
    const auto noCodes = [&](std::vector<BarcodeObservation> codes) { answered += codes.empty() ? 1 : 100; };
    recognition.recognizeText(picture(qRgb(1, 2, 3)), noText, RecognitionUse::backgroundCheck);
    recognition.detectBarcodes(picture(qRgb(1, 2, 3)), noCodes);
    scheduler->drain();
    // Made after the load has failed: it must still be answered, without a second attempt to load
    // and without a second line in the log.
    recognition.recognizeText(picture(qRgb(1, 2, 3)), noText, RecognitionUse::explicitRequest);
    scheduler->drain();

    EXPECT_EQ(answered, 3);
    EXPECT_EQ(loads, 1);
    ASSERT_EQ(log->lines.size(), 1);
    EXPECT_TRUE(log->lines.front().contains("tavrin-orbel-recognition.so"));
}

TEST(LoadableModuleTest, AModuleThatIsNotThereIsAnErrorNamingWhereItWasLookedFor) {
    const LoadedModule module = loadModule("tavrin-orbel-no-such-module.so", "entry");
    EXPECT_FALSE(module);
    const QStringList places = moduleSearchPaths("tavrin-orbel-no-such-module.so");
    // Makes sure that the loop below has places to check; with an empty list it would pass without
    // testing anything.
    ASSERT_EQ(places.size(), 2);
    for (const QString& place : places)
        EXPECT_TRUE(module.error.contains(place)) << module.error.toStdString();
}

} // namespace
} // namespace orbel::platform
