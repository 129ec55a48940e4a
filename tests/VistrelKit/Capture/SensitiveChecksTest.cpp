/*
 * Drives the queue of checks that looks for sensitive text in captures, with a simulated
 * recognition engine in place of a real one. A capture is put in the store and handed to the
 * checks; its request then stays open until the simulated scheduler is drained, which lets a test
 * look at the running and the waiting check in between. Results are read back from the capture
 * itself, while request counts and cancellation flags come from the simulation.
 */
#include "VistrelKit/Capture/SensitiveChecks.h"

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Shelves/VaralStore.h"
#include "tests/support/SimTest.h"

namespace orbel::vistrel {
namespace {

using platform::sim::SimRecognition;

// Captures on the varal whose text the simulated engine reads as an e-mail address.
class SensitiveChecksTest : public test::SimTest {
protected:
    // The store is built on the settings and the checks on the store, so the order here is fixed
    // and TearDown releases them in reverse.
    void SetUp() override {
        SimTest::SetUp();
        settings = std::make_unique<AppSettings>(context());
        store = std::make_unique<VaralStore>(*settings);
        checks = std::make_unique<SensitiveChecks>(*store);
    }
    void TearDown() override {
        checks.reset();
        store.reset();
        settings.reset();
        SimTest::TearDown();
    }
    // The shade gives each image its own pixels, so the text scripted for one capture is not
    // scripted for the same picture twice.
    std::shared_ptr<CaptureItem> capture(int shade) {
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(QColor(shade, shade, shade));
        sim.recognition->scriptText(image, {SimRecognition::line("ana@exemplo.com.br", QRectF(0, 0, 1, 1))});
        auto item = std::make_shared<CaptureItem>(image, 1.0, QStringLiteral("Terminal"));
        store->add(item);
        return item;
    }
    // Findings are optional: no value means the check never finished, while an empty list would
    // still count as checked.
    static bool checked(const std::shared_ptr<CaptureItem>& item) {
        return item->sensitiveFindings().has_value();
    }

    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<VaralStore> store;
    std::unique_ptr<SensitiveChecks> checks;
};

TEST_F(SensitiveChecksTest, OneRunsAtATimeAndTheNewestCaptureTakesThePlaceOfTheOneWaiting) {
    const auto first = capture(10), second = capture(20), third = capture(30);
    checks->check(first);
    checks->check(second);
    checks->check(third);
    EXPECT_EQ(sim.recognition->textRequests, 1) << "the others wait for the first";
    EXPECT_EQ(checks->running(), first);
    EXPECT_EQ(checks->waiting(), third);

    // Draining finishes the first check and then the one that its end starts, so both results are
    // there afterwards.
    sim.scheduler->drain();
    EXPECT_TRUE(checked(first));
    EXPECT_FALSE(checked(second)) << "passed over by a newer capture";
    EXPECT_TRUE(checked(third));
    EXPECT_EQ(first->sensitiveFindings()->size(), 1);
    // Three captures make two requests, for the first and the third; the second was replaced
    // before it could start.
    EXPECT_EQ(sim.recognition->textRequests, 2);
    EXPECT_EQ(sim.recognition->textUses,
              (std::vector<platform::RecognitionUse>(2, platform::RecognitionUse::backgroundCheck)));
    EXPECT_EQ(checks->running(), nullptr);
}

TEST_F(SensitiveChecksTest, ACaptureThatLeftTheVaralIsNotCheckedAndItsCheckUnderWayStops) {
    const auto first = capture(10), second = capture(20), third = capture(30);
    checks->check(first);
    checks->check(second);
    store->remove(*second);
    EXPECT_EQ(checks->waiting(), nullptr) << "the waiting check of a deleted capture is dropped";

    store->remove(*first);
    // These are ASSERTs because the next lines take the first entry and dereference it.
    ASSERT_EQ(sim.recognition->textCancellations.size(), 1u);
    ASSERT_TRUE(sim.recognition->textCancellations.front());
    EXPECT_TRUE(*sim.recognition->textCancellations.front()) << "the check under way is stopped";
    EXPECT_EQ(checks->running(), nullptr);

    // The next capture is checked at once.
    checks->check(third);
    EXPECT_EQ(checks->running(), third);
    sim.scheduler->drain();
    EXPECT_FALSE(checked(first));
    EXPECT_FALSE(checked(second));
    EXPECT_TRUE(checked(third));
    // One request belongs to the first capture, stopped midway, and one to the third.
    EXPECT_EQ(sim.recognition->textRequests, 2);
}

// The tool stops (as the program quits) or the checks go: nothing is left to wait for.
TEST_F(SensitiveChecksTest, StoppingEndsTheCheckUnderWayAndDropsTheOneWaiting) {
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "destroyed" : "stopped");
        // Both rounds share one simulation, so the first round's cancellation has to go before the
        // second counts its own.
        sim.recognition->textCancellations.clear();
        checks = std::make_unique<SensitiveChecks>(*store);
        // The shades differ between the rounds, as the captures of the first round stay in the
        // store.
        const auto first = capture(destroyed ? 10 : 40), second = capture(destroyed ? 20 : 50);
        checks->check(first);
        checks->check(second);
        if (destroyed)
            checks.reset();
        else
            checks->stop();
        ASSERT_EQ(sim.recognition->textCancellations.size(), 1u);
        EXPECT_TRUE(*sim.recognition->textCancellations.front());
        sim.scheduler->drain();
        EXPECT_FALSE(checked(first));
        EXPECT_FALSE(checked(second));
        EXPECT_EQ(sim.recognition->textCancellations.size(), 1u) << "the one waiting never started";
    }
}

} // namespace
} // namespace orbel::vistrel
