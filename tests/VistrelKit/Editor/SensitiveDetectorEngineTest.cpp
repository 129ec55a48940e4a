// The detector on a capture read by the real recognition engine (Tesseract).
#include "VistrelKit/Editor/SensitiveDetector.h"

#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <optional>

namespace orbel::vistrel {
namespace {

using Kind = SensitiveFinding::Kind;

class SensitiveDetectorEngineTest : public test::SimTest {
protected:
    void SetUp() override {
        test::SimTest::SetUp();
        m_scheduler = std::make_shared<platform::linuxbackend::LinuxScheduler>();
        platform::Services::set<platform::Scheduler>(m_scheduler);
        platform::Services::set<platform::Recognition>(
            std::make_shared<platform::linuxbackend::LinuxRecognition>(m_scheduler, sim.log));
    }

    // Runs the event loop until the findings arrive; a deadline turns a lost answer into a failure.
    static std::optional<QList<SensitiveFinding>> analyze(const QImage& image, double pixelScale) {
        std::optional<QList<SensitiveFinding>> answer;
        QEventLoop loop;
        SensitiveDetector::analyze(image, pixelScale, [&](QList<SensitiveFinding> findings) {
            answer = std::move(findings);
            loop.quit();
        });
        if (!answer) {
            QTimer::singleShot(180000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return answer;
    }

    static void requireLanguageData() {
        if (!platform::linuxbackend::TesseractTextReader::languageDataAvailable())
            GTEST_SKIP() << "Tesseract language data \"por+eng\" is not installed (tesseract-ocr-por, "
                            "tesseract-ocr-eng; scripts/install-deps installs them)";
    }

    std::shared_ptr<platform::Scheduler> m_scheduler;
};

TEST_F(SensitiveDetectorEngineTest, FindsTheEmailAndTheCpfOfASentenceWithBoxesOverThem) {
    requireLanguageData();

    const QString sentence = QString::fromUtf8(
        "Envie o comprovante para joana.souza@exemplo.com.br e informe o CPF 123.456.789-09 até sexta.");
    const QString email = "joana.souza@exemplo.com.br";
    const QString cpf = "123.456.789-09";

    // A capture of 960 x 90 points taken at 2 pixels per point; the text is laid out in points.
    constexpr double kScale = 2;
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    const QPointF baseline(24, 52);
    QImage capture(static_cast<int>(960 * kScale), static_cast<int>(90 * kScale), QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        painter.scale(kScale, kScale);
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(font);
        painter.drawText(baseline, sentence);
    }

    const auto found = analyze(capture, kScale);
    ASSERT_TRUE(found);
    std::vector<std::string> described;
    for (const SensitiveFinding& f : *found)
        described.push_back(rawValue(f.kind).toStdString() + ":" + f.text.toStdString());
    ASSERT_EQ(described,
              (std::vector<std::string>{"email:" + email.toStdString(), "cpf:" + cpf.toStdString()}));

    const QFontMetricsF metrics(font);
    const double slack = 3;
    for (const auto& [finding, part] : {std::pair{(*found)[0], email}, std::pair{(*found)[1], cpf}}) {
        SCOPED_TRACE(part.toStdString());
        const double left = baseline.x() + metrics.horizontalAdvance(sentence.left(sentence.indexOf(part)));
        const QRectF drawn(left, baseline.y() - metrics.ascent(), metrics.horizontalAdvance(part),
                           metrics.height());
        const QRectF& box = finding.rect;
        // Within the drawn text grown as the detector grows boxes, give or take a little ink...
        EXPECT_TRUE(drawn
                        .adjusted(-SensitiveDetector::kHorizontalGrowth - slack,
                                  -SensitiveDetector::kVerticalGrowth - slack,
                                  SensitiveDetector::kHorizontalGrowth + slack,
                                  SensitiveDetector::kVerticalGrowth + slack)
                        .contains(box))
            << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        // ...and over the whole run of characters, from its x-height to its baseline.
        const QRectF core(drawn.left() + slack, baseline.y() - metrics.xHeight(), drawn.width() - 2 * slack,
                          metrics.xHeight());
        EXPECT_TRUE(box.contains(core))
            << "box " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
}

// A key's random-looking run of characters reads with little confidence; it must still reach the
// patterns whole, so that the key is found and its redaction hides all of it.
TEST_F(SensitiveDetectorEngineTest, AnAccessTokenInATerminalReachesTheDetectorWhole) {
    requireLanguageData();
    const QString prefix = "export GITHUB_TOKEN=";
    const QString token = "ghp_R7fK2mQx9TzB4vWcN8hJ3sYdE6pLuGa5kXrq";
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(15);
    const QPointF baseline(20, 36);
    QImage capture(900, 60, QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        painter.drawText(baseline, prefix + token);
    }
    const auto found = analyze(capture, 1);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    const SensitiveFinding& finding = found->front();
    EXPECT_EQ(finding.kind, Kind::secret);
    // Single letters of a random run may be misread; the key must not be cut short.
    EXPECT_TRUE(finding.text.startsWith("ghp_")) << finding.text.toStdString();
    EXPECT_GE(finding.text.size(), token.size()) << finding.text.toStdString();
    const QFontMetricsF metrics(font);
    const double slack = 2;
    const QRectF drawn(baseline.x() + metrics.horizontalAdvance(prefix) + slack,
                       baseline.y() - metrics.xHeight(), metrics.horizontalAdvance(token) - 2 * slack,
                       metrics.xHeight());
    EXPECT_TRUE(finding.rect.contains(drawn)) << "box " << finding.rect.x() << "," << finding.rect.y() << " "
                                              << finding.rect.width() << "x" << finding.rect.height();
}

} // namespace
} // namespace orbel::vistrel
