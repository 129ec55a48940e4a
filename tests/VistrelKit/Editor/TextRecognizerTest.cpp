/*
 * Checks what TextRecognizer makes of an engine's results, with a simulated engine whose answers
 * are scripted for a given image. A test scripts the image, makes a request and then drains the
 * simulated scheduler; before that no answer has arrived, so results are looked at only
 * afterwards. The cases cover how readings are joined and trimmed, how character ranges map to
 * boxes, how repeated payloads are dropped, and what is answered when there is nothing to read or
 * no engine at all.
 */
#include "VistrelKit/Editor/TextRecognizer.h"

#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <QColor>

#include <optional>

namespace orbel::vistrel {
namespace {

using platform::BarcodeObservation;
using platform::TextObservation;
using platform::sim::SimRecognition;

class TextRecognizerTest : public test::SimTest {
protected:
    // The colour is what sets one test image apart from another; size and format are the same.
    static QImage image(QColor color) {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(color);
        return picture;
    }

    // A line with a place but no candidates, for which topCandidate() gives null.
    static TextObservation withoutReading() {
        TextObservation line;
        line.boundingBox = QRectF(0.1, 0.1, 0.5, 0.1);
        return line;
    }

    // No payload (nullopt) and an empty text payload are different cases: the first is left out of
    // the answer, the second is kept.
    static BarcodeObservation code(std::optional<QString> payload) { return {"QRCode", std::move(payload)}; }
};

TEST_F(TextRecognizerTest, TextJoinsBestReadingsAndTrimsOnlyTheEndsOfTheWhole) {
    const QImage capture = image(Qt::white);
    sim.recognition->scriptText(capture,
                                {
                                    SimRecognition::line("", QRectF(0.1, 0.9, 0.1, 0.05)),
                                    SimRecognition::line("   ", QRectF(0.1, 0.8, 0.1, 0.05)),
                                    SimRecognition::line("  Primeira linha  ", QRectF(0.1, 0.7, 0.5, 0.05)),
                                    withoutReading(),
                                    SimRecognition::line("\tsegunda ", QRectF(0.1, 0.5, 0.5, 0.05)),
                                    SimRecognition::line("última   ", QRectF(0.1, 0.4, 0.5, 0.05)),
                                });
    std::optional<QString> text;
    TextRecognizer::text(capture, [&](QString result) { text = result; });
    EXPECT_FALSE(text) << "answers come from the engine's work, never synchronously";
    sim.scheduler->drain();
    ASSERT_TRUE(text);
    // The blank lines at the start vanish with the leading spaces of "Primeira", and the spaces
    // after "última" go too. Spaces and the tab next to inner line breaks stay. The line without a
    // reading adds no empty line: a single break separates its neighbours.
    EXPECT_EQ(*text, "Primeira linha  \n\tsegunda \núltima");
}

TEST_F(TextRecognizerTest, ObservationsKeepTheEngineOrderAndGiveBoxesOfCharacterRanges) {
    const QImage capture = image(Qt::white);
    // Ten characters over 0.1..0.6: each takes 0.05 of the width.
    sim.recognition->scriptText(capture,
                                {SimRecognition::line("CPF 123456", QRectF(0.1, 0.2, 0.5, 0.1)),
                                 withoutReading(), SimRecognition::line("b", QRectF(0.0, 0.0, 0.1, 0.1))});
    std::vector<TextObservation> lines;
    int answers = 0;
    TextRecognizer::observations(capture, [&](std::vector<TextObservation> result) {
        lines = std::move(result);
        ++answers;
    });
    sim.scheduler->drain();
    // Draining again gives a repeated answer the chance to show up in the count.
    sim.scheduler->drain();
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].topCandidate(), nullptr);
    ASSERT_NE(lines[2].topCandidate(), nullptr);
    EXPECT_EQ(lines[2].topCandidate()->string(), "b");
    // Refers into `lines`, which must stay unchanged while the ranges are checked.
    const platform::RecognizedText& cpf = *lines[0].topCandidate();
    EXPECT_EQ(cpf.string(), "CPF 123456");

    struct Case {
        qsizetype start;
        qsizetype length;
        std::optional<QRectF> box;
    };
    // Start and length count characters. Range 4+6 starts at 0.1 + 4 × 0.05 = 0.3 and is 6 × 0.05
    // = 0.3 wide. The last four give no box: an empty range, a negative start, one ending at 11 of
    // 10 characters, and one starting behind the last character.
    const Case cases[] = {
        {4, 6, QRectF(0.3, 0.2, 0.3, 0.1)},
        {0, 3, QRectF(0.1, 0.2, 0.15, 0.1)},
        {0, 10, QRectF(0.1, 0.2, 0.5, 0.1)},
        {9, 1, QRectF(0.55, 0.2, 0.05, 0.1)},
        {3, 0, std::nullopt},
        {-1, 2, std::nullopt},
        {8, 3, std::nullopt},
        {10, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "range " << c.start << "+" << c.length);
        const std::optional<QRectF> box = cpf.boundingBox(c.start, c.length);
        // Has to stop the test on a mismatch, since the expected box is dereferenced below once
        // the actual one exists.
        ASSERT_EQ(box.has_value(), c.box.has_value());
        if (!box)
            continue;
        EXPECT_NEAR(box->x(), c.box->x(), 1e-9);
        EXPECT_NEAR(box->y(), c.box->y(), 1e-9);
        EXPECT_NEAR(box->width(), c.box->width(), 1e-9);
        EXPECT_NEAR(box->height(), c.box->height(), 1e-9);
    }
}

TEST_F(TextRecognizerTest, CharactersWithoutAKnownPlaceGiveNoBox) {
    // Four characters but only two boxes: the space and the "c" have no known place, yet
    // characterBoxes() still has an entry for each character.
    const platform::RecognizedText reading("ab c", {QRectF(0.1, 0.1, 0.1, 0.1), QRectF(0.2, 0.1, 0.1, 0.1)});
    EXPECT_EQ(reading.characterBoxes().size(), 4u);
    // The range covers "b", the space and "c"; the result is the box of "b" alone. The next range
    // has no placed character, so there is nothing to unite.
    EXPECT_EQ(reading.boundingBox(1, 3), QRectF(0.2, 0.1, 0.1, 0.1));
    EXPECT_FALSE(reading.boundingBox(2, 2));
}

TEST_F(TextRecognizerTest, BarcodesKeepTheFirstOfEachTextPayloadInOrder) {
    const QImage capture = image(Qt::white);
    sim.recognition->scriptBarcodes(capture,
                                    {code("https://tavrin.com.br"), code(std::nullopt), code("ORBEL-42"),
                                     code("https://tavrin.com.br"), code(""), code("ORBEL-42")});
    std::optional<QStringList> payloads;
    TextRecognizer::barcodes(capture, [&](QStringList result) { payloads = result; });
    sim.scheduler->drain();
    ASSERT_TRUE(payloads);
    // Six codes come down to three payloads, ordered by first appearance: the repeats and the code
    // without a payload are gone, while the empty text counts as a payload.
    EXPECT_EQ(*payloads, (QStringList{"https://tavrin.com.br", "ORBEL-42", ""}));
}

TEST_F(TextRecognizerTest, AnImageWithNothingOnItGivesEmptyAnswers) {
    // Scripted for the black image only, so this reading must not turn up in the answers for the
    // white one.
    sim.recognition->scriptText(image(Qt::black), {SimRecognition::line("Texto", QRectF(0, 0, 1, 1))});
    const QImage blank = image(Qt::white);
    std::optional<QString> text;
    std::optional<std::vector<TextObservation>> lines;
    std::optional<QStringList> payloads;
    TextRecognizer::text(blank, [&](QString result) { text = result; });
    TextRecognizer::observations(blank,
                                 [&](std::vector<TextObservation> result) { lines = std::move(result); });
    TextRecognizer::barcodes(blank, [&](QStringList result) { payloads = result; });
    sim.scheduler->drain();
    ASSERT_TRUE(text && lines && payloads);
    EXPECT_EQ(*text, "");
    EXPECT_TRUE(lines->empty());
    EXPECT_TRUE(payloads->empty());
    // Both text() and observations() ask the engine for text, one request each; barcodes() uses
    // the other kind.
    EXPECT_EQ(sim.recognition->textRequests, 2);
    EXPECT_EQ(sim.recognition->barcodeRequests, 1);
}

TEST_F(TextRecognizerTest, WithoutAnEngineEveryRequestIsStillAnsweredOnceAndEmpty) {
    platform::Services::set<platform::Recognition>(nullptr);
    int answers = 0;
    // Starts with a value the recognizer wouldn't give, so the final check proves that the
    // callback wrote the empty string.
    QString text = "unchanged";
    TextRecognizer::text(image(Qt::white), [&](QString result) {
        text = result;
        ++answers;
    });
    TextRecognizer::barcodes(image(Qt::white),
                             [&](QStringList result) { answers += result.isEmpty() ? 1 : 100; });
    // Even without an engine the answers wait for the scheduler, so callers never see their
    // callback run inside the request.
    EXPECT_EQ(answers, 0);
    sim.scheduler->drain();
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(text, "");
}

} // namespace
} // namespace orbel::vistrel
