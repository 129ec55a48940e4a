// The detector on a capture read by the real recognition engine (Tesseract).
#include "VistrelKit/Editor/SensitiveDetector.h"

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "Platform/Linux/LinuxRecognition.h"
#include "Platform/Linux/LinuxScheduler.h"
#include "Platform/Linux/TesseractTextReader.h"
#include "Platform/Services.h"
#include "tests/support/SimTest.h"
#include "tests/support/TerminalScreen.h"
#include "tests/support/WaitFor.h"

#include <QEventLoop>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>

#include <map>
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

// A capture of 16 lines, each with an e-mail address, whose first five the user pixelated by hand
// and whose last is cut in half by the capture's bottom edge. Hiding sensitive data leaves no
// e-mail address readable: every one's ink is changed, the one just under the user's box and the
// cut one among them.
TEST_F(SensitiveDetectorEngineTest, HidingSensitiveDataChangesTheInkOfEveryEmailAddress) {
    requireLanguageData();
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    constexpr int kLines = 16;
    constexpr int kPitch = 20;
    constexpr int kTop = 10;
    // The last line shows its upper part only: capitals and tall letters whole, the rest cut.
    const int height = kTop + (kLines - 1) * kPitch + 11;
    QImage capture(640, height, QImage::Format_RGB32);
    capture.fill(Qt::white);
    std::vector<QRectF> emails;
    {
        QPainter painter(&capture);
        painter.setFont(font);
        painter.setPen(QColor(30, 30, 30));
        for (int i = 0; i < kLines; ++i) {
            const QString prefix = QString("Contato %1: ").arg(i);
            const QString email = QString("pessoa%1.silva@exemplo.com.br").arg(i);
            const QPointF baseline(12, kTop + i * kPitch + metrics.ascent());
            painter.drawText(baseline, prefix + email + QString(" (setor %1)").arg(i));
            emails.emplace_back(baseline.x() + metrics.horizontalAdvance(prefix),
                                baseline.y() - metrics.ascent(), metrics.horizontalAdvance(email),
                                metrics.height());
        }
    }
    auto item = std::make_shared<CaptureItem>(capture, 1.0, std::nullopt);
    EditorModel model(item, context().model<AppSettings>());
    // The user's box over lines 0 to 4 ends just inside the top of line 5.
    Annotation byHand;
    byHand.kind = AnnotationKind::redact;
    byHand.redactStyle = RedactStyle::pixelate;
    byHand.start = QPointF(0, 0);
    byHand.end = QPointF(capture.width(), kTop + 5 * kPitch + 4);
    model.perform([&](EditDocument& document) { document.annotations.append(byHand); });

    model.hideSensitiveData();
    ASSERT_TRUE(test::waitFor([&] { return !model.isAnalyzing(); }, 180000));
    const std::optional<QImage> result = Exporter::render(item->image(), 1, item->document(), 1, true);
    ASSERT_TRUE(result);
    const QImage shown = result->convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), capture.size());

    for (int i = 0; i < kLines; ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const QRect box = emails[static_cast<std::size_t>(i)].toAlignedRect() & capture.rect();
        int ink = 0;
        int changed = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const int before = qGray(capture.pixel(x, y));
                if (before >= 128)
                    continue;
                ++ink;
                if (std::abs(qGray(shown.pixel(x, y)) - before) > 24)
                    ++changed;
            }
        }
        ASSERT_GT(ink, 0);
        EXPECT_GE(changed, ink * 9 / 10) << changed << " of " << ink << " ink pixels changed";
    }
}

// A whole screen of a terminal's small text, a piece of data on each of its 120 lines: each kind
// is found on nearly every line that carries it (a letter misread now and then may cost one).
TEST_F(SensitiveDetectorEngineTest, AFullScreenTerminalYieldsEachKindOnTheLinesThatCarryIt) {
    requireLanguageData();
    const test::TerminalScreen screen = test::terminalScreen();
    const auto found = analyze(screen.image, 1);
    ASSERT_TRUE(found);
    std::map<QString, int> planted;
    std::map<QString, int> foundOnItsLine;
    for (int line = 0; line < screen.planted.size(); ++line) {
        const QString kind = screen.planted[line].section(':', 0, 0);
        ++planted[kind];
        const double top = line * test::TerminalScreen::kPitch;
        const bool onLine = std::any_of(found->begin(), found->end(), [&](const SensitiveFinding& f) {
            const double middle = f.rect.center().y();
            return rawValue(f.kind) == kind && middle >= top && middle < top + test::TerminalScreen::kPitch;
        });
        foundOnItsLine[kind] += onLine ? 1 : 0;
    }
    for (const auto& [kind, count] : planted) {
        SCOPED_TRACE(kind.toStdString());
        EXPECT_GE(foundOnItsLine[kind], count * 3 / 4) << foundOnItsLine[kind] << " of " << count;
    }
}

} // namespace
} // namespace orbel::vistrel
