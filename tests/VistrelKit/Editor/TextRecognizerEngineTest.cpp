// Recognition with the real engines (Tesseract, ZXing) on images drawn here.
#include "VistrelKit/Editor/TextRecognizer.h"

#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QEventLoop>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <set>

namespace orbel::vistrel {
namespace {

using platform::TextObservation;

// Runs the event loop until the answer arrives, with a deadline so that a lost answer fails the
// test instead of hanging it.
template <typename Value>
std::optional<Value> await(const std::function<void(std::function<void(Value)>)>& ask) {
    // Stays empty when the deadline passes first, so callers assert on the result before they
    // dereference it.
    std::optional<Value> answer;
    int answers = 0;
    QEventLoop loop;
    // The callback may run inside this call or later from the event loop. Answers are counted
    // apart from the stored value, because a second one would overwrite the first without leaving
    // a trace.
    ask([&](Value value) {
        ++answers;
        answer = std::move(value);
        loop.quit();
    });
    // An answer given inside the call above has already run quit(), which does nothing on a loop
    // that isn't running. Entering exec() then would sit out the whole deadline of 180000 ms,
    // three minutes.
    if (!answer) {
        QTimer::singleShot(180000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Zero is let through here because a lost answer already shows as an empty result; this line
    // catches a second answer.
    EXPECT_LE(answers, 1);
    return answer;
}

// Draws a barcode as black modules on white, one pixel for each matrix cell. The width and height
// are what the writer is asked for; the image takes its size from the matrix that comes back.
QImage codeImage(ZXing::BarcodeFormat format, const std::string& content, int width, int height,
                 ZXing::CharacterSet encoding = ZXing::CharacterSet::Unknown) {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(format).setMargin(4).setEncoding(encoding).encode(content, width, height);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y) {
        // QImage aligns each row to four bytes, so a row's start has to come from scanLine();
        // counting on from the previous row would go wrong at a width such as 201, which takes 204
        // bytes.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < matrix.width(); ++x)
            row[x] = matrix.get(x, y) ? 0 : 255;
    }
    return image;
}

// A line of text drawn on the capture, and where each part of it landed.
struct DrawnLine {
    QString text;
    QFont font;
    // The left end of the baseline, as drawText() takes it, not the top-left corner of the text.
    QPoint baseline;

    // The pixel rectangle (top-left origin) that `part` of the line covers.
    QRectF rectOf(const QString& part) const {
        const QFontMetricsF metrics(font);
        // The first occurrence is measured, and the part has to occur in the text: with an index
        // of -1, left() would return the whole line and the rectangle would start behind its end.
        const qsizetype at = text.indexOf(part);
        const double x = baseline.x() + metrics.horizontalAdvance(text.left(at));
        return QRectF(x, baseline.y() - metrics.ascent(), metrics.horizontalAdvance(part), metrics.height());
    }
};

// Runs the recognizer on the Linux scheduler and engines in place of simulated ones, so answers
// arrive through a real event loop and tests wait for them with await() or a loop of their own.
class TextRecognizerEngineTest : public test::SimTest {
protected:
    void SetUp() override {
        // The base goes first so that its set-up can't replace the two services registered below.
        test::SimTest::SetUp();
        m_scheduler = std::make_shared<platform::linuxbackend::LinuxScheduler>();
        platform::Services::set<platform::Scheduler>(m_scheduler);
        platform::Services::set<platform::Recognition>(
            std::make_shared<platform::linuxbackend::LinuxRecognition>(m_scheduler, sim.log));
    }

    static void requireLanguageData() {
        if (!platform::linuxbackend::TesseractTextReader::languageDataAvailable())
            GTEST_SKIP() << "Tesseract language data \"por+eng\" is not installed (tesseract-ocr-por, "
                            "tesseract-ocr-eng; scripts/install-deps installs them)";
    }

    static QFont dejaVu(int pixelSize) {
        // A size in pixels keeps the text equally tall whatever DPI the platform reports, so the
        // fixed positions in the tests hold.
        QFont font("DejaVu Sans");
        font.setPixelSize(pixelSize);
        return font;
    }

    // Normalised, bottom-left origin, like the boxes of recognised text.
    static QRectF normalised(const QRectF& pixels, const QSize& size) {
        // The bottom edge, measured from the top, turns into the distance from the image's bottom:
        // in an image 240 pixels high, a rectangle ending at pixel 180 gets y = 1 - 180 / 240 =
        // 0.25.
        return QRectF(pixels.x() / size.width(), 1.0 - pixels.bottom() / size.height(),
                      pixels.width() / size.width(), pixels.height() / size.height());
    }

    // Kept so that a test installing its own LinuxRecognition can give it the scheduler that SetUp
    // registered.
    std::shared_ptr<platform::Scheduler> m_scheduler;
};

TEST_F(TextRecognizerEngineTest, ReadsPortugueseAndSensitiveValuesWithBoxesOverWhereTheyWereDrawn) {
    requireLanguageData();
    // The last two lines share the baseline y = 170, at x = 40 and x = 520, so the two sensitive
    // values stand side by side, one on white and one on the panel.
    const std::vector<DrawnLine> drawn = {
        {QString::fromUtf8("Configurações de exportação"), dejaVu(28), QPoint(40, 70)},
        {QString::fromUtf8("Não há informações pendentes para você."), dejaVu(11), QPoint(40, 130)},
        {"Contato: maria.silva@example.com.br", dejaVu(11), QPoint(40, 170)},
        {"CPF do titular: 123.456.789-09", dejaVu(11), QPoint(520, 170)},
    };
    QImage capture(900, 240, QImage::Format_ARGB32_Premultiplied);
    capture.fill(Qt::white);
    {
        // The block destroys the painter, so painting has ended before the capture is handed to
        // the engine.
        QPainter painter(&capture);
        // The last line sits on a dark panel, light on dark as in dark mode.
        painter.fillRect(QRect(500, 140, 380, 60), QColor(36, 38, 44));
        for (const DrawnLine& line : drawn) {
            // Comparing addresses picks out the last line; this works because the loop variable is
            // a reference into the vector, not a copy.
            painter.setPen(&line == &drawn.back() ? QColor(230, 230, 230) : QColor(30, 30, 30));
            painter.setFont(line.font);
            painter.drawText(line.baseline, line.text);
        }
    }

    const auto lines = await<std::vector<TextObservation>>(
        [&](auto done) { TextRecognizer::observations(capture, std::move(done)); });
    const auto text = await<QString>([&](auto done) { TextRecognizer::text(capture, std::move(done)); });
    ASSERT_TRUE(lines && text);
    EXPECT_TRUE(text->contains(QString::fromUtf8("Configurações de exportação"))) << text->toStdString();
    EXPECT_TRUE(text->contains(QString::fromUtf8("Não há informações pendentes para você.")))
        << text->toStdString();
    EXPECT_EQ(*text, text->trimmed());

    // Refers to an element of `drawn`, which must not be resized while these values are in use.
    struct Value {
        QString part;
        const DrawnLine& line;
    };
    for (const Value& value :
         {Value{"maria.silva@example.com.br", drawn[2]}, Value{"123.456.789-09", drawn[3]}}) {
        SCOPED_TRACE(value.part.toStdString());
        // Stays empty if no line's best reading contains the whole value, for instance when it was
        // split over two lines. A line without a candidate counts as not containing it.
        std::optional<QRectF> box;
        for (const TextObservation& line : *lines) {
            const platform::RecognizedText* best = line.topCandidate();
            const qsizetype at = best ? best->string().indexOf(value.part) : -1;
            if (at >= 0)
                box = best->boundingBox(at, value.part.size());
        }
        ASSERT_TRUE(box) << "not read: " << text->toStdString();
        const QRectF expected = normalised(value.line.rectOf(value.part), capture.size());
        // The ink lies within the line's height and spans the drawn width, give or take a few pixels.
        const double slackX = 3.0 / capture.width();
        // The slack is in the boxes' normalised units: 3 / 900 is about 0.0033 across and 3 / 240
        // = 0.0125 up and down.
        const double slackY = 3.0 / capture.height();
        EXPECT_TRUE(expected.adjusted(-slackX, -slackY, slackX, slackY).contains(*box))
            << "box " << box->x() << "," << box->y() << " " << box->width() << "x" << box->height();
        // Being contained would also hold for a tiny box, so the size needs a lower bound: at most
        // six pixels narrower than drawn, and over half the line's height, since that height
        // includes ascent and descent which the glyphs needn't fill.
        EXPECT_GT(box->width(), expected.width() - 2 * slackX);
        EXPECT_GT(box->height(), expected.height() * 0.5);
    }
}

// The panels give the engine edges and contrast but no glyphs. Each request must still be
// answered: an empty result passes, while a missing answer leaves the optional unset and fails the
// assertion.
TEST_F(TextRecognizerEngineTest, AnImageWithoutTextGivesNoLinesAndAnEmptyString) {
    requireLanguageData();
    QImage capture(640, 360, QImage::Format_RGB32);
    capture.fill(QColor(236, 236, 236));
    {
        QPainter painter(&capture);
        painter.fillRect(QRect(40, 40, 560, 80), QColor(255, 255, 255));
        painter.fillRect(QRect(40, 160, 260, 160), QColor(90, 140, 220));
    }
    const auto lines = await<std::vector<TextObservation>>(
        [&](auto done) { TextRecognizer::observations(capture, std::move(done)); });
    const auto text = await<QString>([&](auto done) { TextRecognizer::text(capture, std::move(done)); });
    const auto codes =
        await<QStringList>([&](auto done) { TextRecognizer::barcodes(capture, std::move(done)); });
    ASSERT_TRUE(lines && text && codes);
    EXPECT_TRUE(lines->empty());
    EXPECT_EQ(*text, "");
    EXPECT_TRUE(codes->empty());
}

TEST_F(TextRecognizerEngineTest, RepeatedCodesGiveOnePayloadAndBinaryOnesNone) {
    // The accented letters make the test cover the text encoding too: the payload is compared with
    // this string decoded as UTF-8.
    const std::string link = "https://tavrin.com.br/captura?id=42&ação=ver";
    QImage capture(1200, 700, QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        const QImage qr = codeImage(ZXing::BarcodeFormat::QRCode, link, 200, 200);
        painter.drawImage(60, 60, qr);
        painter.drawImage(420, 300, qr);
        painter.drawImage(800, 80, codeImage(ZXing::BarcodeFormat::Code128, "ORBEL-2024-0001", 320, 90));
        // The explicit length of 6 keeps the bytes from the embedded zero on; built from the
        // literal alone, the string would stop after three bytes.
        painter.drawImage(800, 400,
                          codeImage(ZXing::BarcodeFormat::QRCode, std::string("\x01\x9f\xff\x00\x10\xc3", 6),
                                    200, 200, ZXing::CharacterSet::BINARY));
    }
    const auto payloads =
        await<QStringList>([&](auto done) { TextRecognizer::barcodes(capture, std::move(done)); });
    ASSERT_TRUE(payloads);
    // The size is checked apart from the set below, which would hide a repeated payload. The set
    // in turn leaves open the order in which the codes are found.
    EXPECT_EQ(payloads->size(), 2) << payloads->join(" | ").toStdString();
    const std::set<QString> distinct(payloads->begin(), payloads->end());
    EXPECT_EQ(distinct, (std::set<QString>{QString::fromStdString(link), "ORBEL-2024-0001"}));
}

TEST_F(TextRecognizerEngineTest, EveryLineOfATallBlockIsReadOnceAndWhole) {
    requireLanguageData();
    // Tall enough to be read in several bands, with lines close together so that any cut at a
    // fixed height would pass through one of them.
    const QStringList numbers = {"um",   "dois", "três", "quatro", "cinco", "seis",
                                 "sete", "oito", "nove", "dez",    "onze",  "doze"};
    QStringList drawn;
    QImage capture(640, 60 + 19 * static_cast<int>(numbers.size()), QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        painter.setFont(dejaVu(14));
        painter.setPen(QColor(30, 30, 30));
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            drawn.append(QString::fromUtf8("Lançamento número %1 confirmado").arg(numbers[i]));
            painter.drawText(24, 44 + 19 * static_cast<int>(i), drawn.back());
        }
    }
    const auto lines = await<std::vector<TextObservation>>(
        [&](auto done) { TextRecognizer::observations(capture, std::move(done)); });
    ASSERT_TRUE(lines);
    QStringList read;
    // A line without a reading is entered as an empty string, so it shows up as a difference
    // instead of vanishing from the list.
    for (const TextObservation& line : *lines)
        read.append(line.topCandidate() ? line.topCandidate()->string() : QString());
    // Comparing whole lists catches a line that is lost, doubled, cut in two or out of order.
    EXPECT_EQ(read, drawn) << read.join("\n").toStdString();
}

TEST_F(TextRecognizerEngineTest, CodesAreAnsweredWhileTextIsStillBeingRead) {
    requireLanguageData();
    platform::Services::set<platform::Recognition>(
        std::make_shared<platform::linuxbackend::LinuxRecognition>(m_scheduler, sim.log, 1));
    // The loop below draws 49 lines, at y = 30, 50 and so on to 990, to keep the text reader
    // occupied while the small code image is handled.
    QImage page(1600, 1000, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.setFont(dejaVu(13));
        for (int y = 30; y < page.height(); y += 20)
            painter.drawText(20, y,
                             "Texto corrido que ocupa o leitor de texto por um bom tempo, linha a linha.");
    }
    const QImage code = codeImage(ZXing::BarcodeFormat::QRCode, "ORBEL-42", 200, 200);
    QStringList order;
    // await() would finish the text before the code was even asked for, so both requests share one
    // loop here.
    QEventLoop loop;
    // Asked first but expected last. Only this answer ends the loop, so a code answered after the
    // text would be missing from `order` and fail the comparison.
    TextRecognizer::text(page, [&](QString) {
        order.append("text");
        loop.quit();
    });
    TextRecognizer::barcodes(code, [&](QStringList payloads) { order.append(payloads.join(",")); });
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (QStringList{"ORBEL-42", "text"}));
}

// Needs no installed language data, as it points Tesseract at an empty directory.
TEST_F(TextRecognizerEngineTest, MissingLanguageDataAnswersEmptyAndLogsOnce) {
    QTemporaryDir emptyData;
    const QByteArray previous = qgetenv("TESSDATA_PREFIX");
    // qgetenv() gives an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when the old state is put back.
    const bool hadPrevious = qEnvironmentVariableIsSet("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", emptyData.path().toUtf8());
    // Installed after the variable has changed, so the recognition created in SetUp takes no part
    // in the reads below.
    platform::Services::set<platform::Recognition>(
        std::make_shared<platform::linuxbackend::LinuxRecognition>(m_scheduler, sim.log, 1));
    QImage capture(200, 60, QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        painter.setFont(dejaVu(20));
        painter.drawText(10, 40, "Texto");
    }
    const auto first = await<QString>([&](auto done) { TextRecognizer::text(capture, std::move(done)); });
    // The second request shows that the failure is answered again but not logged again.
    const auto second = await<QString>([&](auto done) { TextRecognizer::text(capture, std::move(done)); });
    // Put back before the assertions, because a failing ASSERT leaves the test at once and later
    // tests in the process would inherit the empty directory.
    if (hadPrevious)
        qputenv("TESSDATA_PREFIX", previous);
    else
        qunsetenv("TESSDATA_PREFIX");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, "");
    EXPECT_EQ(*second, "");
    EXPECT_EQ(sim.log->lines.size(), 1);
    EXPECT_TRUE(sim.log->contains("reconhecimento de texto indisponível"))
        << sim.log->lines.join("\n").toStdString();
}

} // namespace
} // namespace orbel::vistrel
