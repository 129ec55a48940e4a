// Renders whole captures to PNG files under the build tree (render-output/), for a person to look
// at, and checks what can be checked by machine: sizes, the frame, the order of the layers.
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/Exporter.h"
#include "tests/VistrelKit/Editor/RenderFixtures.h"
#include "tests/support/SimTest.h"

#include <QDir>
#include <QFile>

namespace orbel::vistrel {
namespace {

using namespace fixtures;

class RenderOutputTest : public test::SimTest {
protected:
    static QString outputPath(const QString& name) {
        const QString folder = QStringLiteral(ORBEL_RENDER_OUTPUT_DIR);
        QDir().mkpath(folder);
        return folder + QLatin1Char('/') + name;
    }

    static QImage exportAndWrite(const CaptureItem& item, const QString& name, OutputScale scale) {
        ExportOptions options;
        options.outputScale = scale;
        const auto result = Exporter::exportItem(item, options);
        EXPECT_TRUE(result.has_value());
        if (!result)
            return {};
        QFile file(outputPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(result->data);
        file.close();
        return QImage::fromData(result->data, "png");
    }

    static QList<Annotation> everyKind() {
        QList<Annotation> list;
        // Listed first, drawn above the redactions: it crosses the lower half of the solid one.
        list << mark(AnnotationKind::highlight, QPointF(196, 111), QPointF(520, 152), RGBA::yellow);
        list << redaction(QRectF(196, 40, 180, 22), RedactStyle::pixelate);
        list << redaction(QRectF(196, 70, 180, 22), RedactStyle::blur);
        Annotation solidRedaction = redaction(QRectF(196, 100, 180, 22), RedactStyle::solid);
        solidRedaction.color = RGBA::blue;
        list << solidRedaction;
        list << mark(AnnotationKind::arrow, QPointF(80, 330), QPointF(250, 200), RGBA::red,
                     StrokeSize::large);
        list << mark(AnnotationKind::arrow, QPointF(420, 330), QPointF(540, 260), RGBA::blue,
                     StrokeSize::small);
        list << mark(AnnotationKind::line, QPointF(200, 380), QPointF(560, 380), RGBA::green);
        list << mark(AnnotationKind::rectangle, QPointF(610, 50), QPointF(790, 190), RGBA::red);
        Annotation filledBox =
            mark(AnnotationKind::rectangle, QPointF(40, 400), QPointF(160, 450), RGBA::purple);
        filledBox.filled = true;
        list << filledBox;
        list << mark(AnnotationKind::ellipse, QPointF(560, 230), QPointF(780, 330), RGBA::orange);
        Annotation filledEllipse =
            mark(AnnotationKind::ellipse, QPointF(700, 380), QPointF(760, 440), RGBA::green);
        filledEllipse.filled = true;
        list << filledEllipse;
        list << text(QPointF(230, 190), QStringLiteral("Confira este valor"), true, RGBA::red);
        list << text(QPointF(230, 240), QStringLiteral("Texto com halo\nem duas linhas"), false, RGBA::blue);
        list << text(QPointF(420, 420), QStringLiteral("Rótulo amarelo"), true, RGBA::yellow,
                     StrokeSize::small);
        list << counter(QPointF(60, 60), 1);
        list << counter(QPointF(100, 60), 2, RGBA::blue, StrokeSize::small);
        list << counter(QPointF(150, 60), 12, RGBA::yellow, StrokeSize::large);
        // Reaches beyond the capture's corner: cut by the rounded clip.
        list << mark(AnnotationKind::line, QPointF(700, 440), QPointF(830, 520), RGBA::red,
                     StrokeSize::large);
        return list;
    }
};

TEST_F(RenderOutputTest, FramedCaptureWithEveryAnnotationKind) {
    CaptureItem item(fakeWindow(800, 480), 1, QStringLiteral("Janela"));
    item.updateDocument([&](EditDocument& d) {
        d.annotations = everyKind();
        d.frame.enabled = true;
        d.frame.backgroundIndex = 0;
        d.frame.cornerRadius = 14;
    });
    const QImage png = exportAndWrite(item, QStringLiteral("annotations-framed.png"), OutputScale::points);
    ASSERT_EQ(png.size(), QSize(800 + 112, 480 + 112));
    EXPECT_FALSE(png.hasAlphaChannel());
    // The frame's gradient starts at its first colour in the top-left corner.
    EXPECT_NEAR(qRed(png.pixel(1, 1)), 127, 3);
    EXPECT_NEAR(qBlue(png.pixel(1, 1)), 213, 3);
    // The content's rounded corner shows the shadow's white shape or the frame, never the capture's
    // title bar grey right at the corner.
    EXPECT_NE(png.pixelColor(56, 56), QColor(225, 228, 235));
    // Where the highlight crosses the blue solid redaction, the highlight shows: yellow has no blue,
    // so multiplied in at 45% it leaves 55% of the blue. Drawn the other way round, the opaque
    // redaction would hide the highlight and stay pure blue.
    const QRgb redactionOnly = png.pixel(56 + 250, 56 + 105);
    const QRgb overlap = png.pixel(56 + 250, 56 + 117);
    EXPECT_EQ(redactionOnly, RGBA::blue.toColor().rgb());
    EXPECT_NEAR(qBlue(overlap), 0.55 * qBlue(redactionOnly), 3);
}

TEST_F(RenderOutputTest, RetinaCaptureOnATransparentFrame) {
    CaptureItem item(fakeWindow(1600, 960, 2), 2, QStringLiteral("Janela"));
    item.updateDocument([&](EditDocument& d) {
        d.annotations = everyKind();
        d.frame.enabled = true;
        d.frame.backgroundIndex = 7;
        d.frame.padding = 40;
        d.frame.cornerRadius = 24;
    });
    const QImage png =
        exportAndWrite(item, QStringLiteral("annotations-retina-transparent.png"), OutputScale::retina);
    ASSERT_EQ(png.size(), QSize(1600 + 160, 960 + 160));
    ASSERT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(qAlpha(png.pixel(2, 2)), 0);
    // Below the capture only the shadow shows, partly transparent.
    const int shadowAlpha = qAlpha(png.pixel(880, 960 + 80 + 20));
    EXPECT_GT(shadowAlpha, 10);
    EXPECT_LT(shadowAlpha, 120);
}

TEST_F(RenderOutputTest, EachRedactionStyle) {
    for (const RedactStyle style : allCases<RedactStyle>()) {
        CaptureItem item(fakeWindow(800, 480), 1, std::nullopt);
        item.updateDocument([&](EditDocument& d) {
            // One redaction over the text, one over the edge of the capture, where the effect
            // repeats the edge pixels instead of fading out.
            d.annotations = {redaction(QRectF(190, 40, 420, 140), style),
                             redaction(QRectF(-20, 250, 200, 260), style)};
        });
        const QString name = QStringLiteral("redaction-%1.png").arg(rawValue(style));
        const QImage png = exportAndWrite(item, name, OutputScale::points);
        ASSERT_EQ(png.size(), QSize(800, 480)) << name.toStdString();
        // The edge of the image under a blur or pixelate keeps the sidebar's light colour.
        if (style != RedactStyle::solid)
            EXPECT_GT(qGray(png.pixel(0, 470)), 180) << name.toStdString();
        else
            EXPECT_LT(qGray(png.pixel(0, 470)), 40);
    }
}

} // namespace
} // namespace orbel::vistrel
