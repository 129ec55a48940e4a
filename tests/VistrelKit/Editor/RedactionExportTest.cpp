// What a redaction protects, checked on the exported file a user's capture becomes: nothing of the
// covered content survives, on opaque captures and on captures with transparent pixels alike.
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/Exporter.h"
#include "tests/VistrelKit/Editor/RenderFixtures.h"
#include "tests/support/SimTest.h"

#include <cmath>
#include <vector>

namespace orbel::vistrel {
namespace {

using namespace fixtures;

class RedactionExportTest : public test::SimTest {
protected:
    // Dense dark text without antialiasing on `paper`, so the covered content is a high-contrast
    // pattern of only two pixel values. `pixelScale` pixels per point.
    static QImage textOn(QColor paper, QSize points, double pixelScale) {
        QImage image(points * pixelScale, QImage::Format_ARGB32_Premultiplied);
        image.fill(paper);
        QPainter p(&image);
        p.scale(pixelScale, pixelScale);
        QFont font;
        font.setPixelSize(11);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(QColor(60, 60, 72));
        for (int row = 0; 12 * row < points.height(); ++row)
            p.drawText(QPointF(2 - 7 * (row % 5), 10 + 12 * row),
                       QStringLiteral("CPF 123.456.789-%1 senha: Tr0ub4dor&%2 ana.souza@exemplo.com.br")
                           .arg(10 + 7 * row)
                           .arg(row * 31 % 97));
        return image;
    }

    static QImage exported(const QImage& capture, double pixelScale, bool framed,
                           const QList<Annotation>& annotations) {
        CaptureItem item(capture, pixelScale, std::nullopt);
        item.updateDocument([&](EditDocument& d) {
            d.annotations = annotations;
            d.frame.enabled = framed;
            d.frame.backgroundIndex = 0;
        });
        ExportOptions options;
        options.outputScale = OutputScale::retina;
        const auto result = Exporter::exportItem(item, options);
        if (!result)
            return {};
        return QImage::fromData(result->data, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // Luminance of each pixel of `area` as seen over a backdrop of grey level `backdrop` (0...255):
    // over white and over black together they show both the colours and the alpha channel.
    static std::vector<double> luminance(const QImage& image, const QRect& area, int backdrop) {
        std::vector<double> values;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y); // premultiplied
                const double under = (255 - qAlpha(p)) * backdrop / 255.0;
                values.push_back(0.299 * (qRed(p) + under) + 0.587 * (qGreen(p) + under) +
                                 0.114 * (qBlue(p) + under));
            }
        return values;
    }

    static double mean(const std::vector<double>& values) {
        double sum = 0;
        for (const double v : values)
            sum += v;
        return sum / static_cast<double>(values.size());
    }

    static double standardDeviation(const std::vector<double>& values) {
        const double m = mean(values);
        double sum = 0;
        for (const double v : values)
            sum += (v - m) * (v - m);
        return std::sqrt(sum / static_cast<double>(values.size()));
    }

    // Pearson correlation; a constant series tells nothing about the other and counts as 0.
    static double correlation(const std::vector<double>& a, const std::vector<double>& b) {
        const double meanA = mean(a);
        const double meanB = mean(b);
        double covariance = 0, varianceA = 0, varianceB = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            covariance += (a[i] - meanA) * (b[i] - meanB);
            varianceA += (a[i] - meanA) * (a[i] - meanA);
            varianceB += (b[i] - meanB) * (b[i] - meanB);
        }
        if (varianceA < 1e-9 || varianceB < 1e-9)
            return 0;
        return covariance / std::sqrt(varianceA * varianceB);
    }

    static int equalPixels(const QImage& a, const QImage& b, const QRect& area) {
        int equal = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                equal += a.pixel(x, y) == b.pixel(x, y) ? 1 : 0;
        return equal;
    }
};

TEST_F(RedactionExportTest, NothingUnderARedactionSurvivesTheExport) {
    struct Capture {
        const char* what;
        QColor paper;
        double pixelScale;
        bool framed;
    };
    const Capture captures[] = {
        {"opaque", Qt::white, 1, false},
        {"transparent", Qt::transparent, 1, false},
        {"translucent, retina, framed", QColor(255, 255, 255, 90), 2, true},
    };
    const QSize size(240, 120);
    const QRectF covered(30, 20, 170, 70);
    for (const Capture& c : captures) {
        const QImage capture = textOn(c.paper, size, c.pixelScale);
        // The content as it is exported without the redaction is what must not be recovered.
        const QImage original = exported(capture, c.pixelScale, c.framed, {});
        ASSERT_FALSE(original.isNull()) << c.what;
        const double padding = c.framed ? EditDocument().frame.padding : 0;
        const QRect area(covered.translated(padding, padding).toRect().topLeft() * c.pixelScale,
                         covered.size().toSize() * c.pixelScale);
        const std::vector<double> originalOverWhite = luminance(original, area, 255);
        const std::vector<double> originalOverBlack = luminance(original, area, 0);
        // The fixture really covers a high-contrast pattern, over white (ink on paper) and over
        // black (where the paper is transparent, the alpha channel alone still shows the text).
        ASSERT_GT(standardDeviation(originalOverWhite), 40) << c.what;
        ASSERT_GT(standardDeviation(originalOverBlack), 20) << c.what;

        for (const RedactStyle style : allCases<RedactStyle>()) {
            const std::string name = std::string(c.what) + ", " + rawValue(style).toStdString();
            const QImage redacted = exported(capture, c.pixelScale, c.framed, {redaction(covered, style)});
            ASSERT_EQ(redacted.size(), original.size()) << name;
            EXPECT_EQ(equalPixels(redacted, original, area), 0) << name;
            EXPECT_LT(std::abs(correlation(originalOverWhite, luminance(redacted, area, 255))), 0.2) << name;
            EXPECT_LT(std::abs(correlation(originalOverBlack, luminance(redacted, area, 0))), 0.2) << name;
        }
    }
}

} // namespace
} // namespace orbel::vistrel
