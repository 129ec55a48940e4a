// Export of a 3840×2160 capture carrying 20 annotations, to PNG and to JPEG, and the two image
// redactions over a 1000×300 pixel area of it.
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/CaptureRecord.h"
#include "VistrelKit/Editor/Exporter.h"
#include "VistrelKit/Editor/Redactor.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

using namespace orbel::vistrel;

// A desktop with a document window full of text, as a whole-screen capture at 1x.
QImage screen() {
    // Format_RGB32 stores no alpha, so the capture is opaque. Every pixel is set by the fill below
    // before anything is drawn over it.
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(58, 74, 96));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 3840, 30), QColor(235, 235, 235));
    const QRect window(160, 110, 3200, 1900);
    p.fillRect(window, Qt::white);
    p.fillRect(QRect(window.left(), window.top(), 360, window.height()), QColor(242, 242, 246));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(30, 30, 30));
    // Baselines run from y = 150 (110 + 40) to 1920 (150 + 59 × 30), so all 60 rows stay inside
    // the window, whose bottom edge is at 2010.
    for (int row = 0; row < 60; ++row) {
        const int y = window.top() + 40 + row * 30;
        p.drawText(window.left() + 24, y, QStringLiteral("Pasta %1").arg(row));
        // The first arg() replaces every %1 and the second the %2: row 2 gives cobranca2, pedido
        // 2025-2 and a total of 1074. The lines therefore differ from row to row.
        p.drawText(window.left() + 400, y,
                   QStringLiteral("Fatura %1 de março: cobranca%1@empresa.com.br, CPF 123.456.789-09, "
                                  "total R$ %2,00, vencimento em 10/04, pedido 2025-%1")
                       .arg(row)
                       .arg(1000 + 37 * row));
    }
    // Painted last, so it covers whatever text reaches that far right.
    p.fillRect(QRect(2600, 300, 600, 400), QColor(0, 122, 255));
    return image;
}

// The groups add up to the twenty: 4 arrows, 3 rectangles, 2 ellipses, 1 line, 3 highlights, 3
// texts, 2 counters and 2 redactions. Changing a loop bound changes the load being measured.
QList<Annotation> twentyAnnotations() {
    QList<Annotation> list;
    // Returns a pointer into the list, which the next append may invalidate by reallocating.
    // Callers must set the remaining fields before they call add again.
    const auto add = [&](AnnotationKind kind, QPointF start, QPointF end, RGBA color, StrokeSize size) {
        Annotation a;
        a.kind = kind;
        a.start = start;
        a.end = end;
        a.color = color;
        a.size = size;
        list.append(a);
        return &list.last();
    };
    for (int i = 0; i < 4; ++i)
        add(AnnotationKind::arrow, {300.0 + 700 * i, 1800}, {500.0 + 700 * i, 1300}, RGBA::red,
            StrokeSize::large);
    for (int i = 0; i < 3; ++i)
        add(AnnotationKind::rectangle, {600.0 + 900 * i, 200}, {1100.0 + 900 * i, 500}, RGBA::blue,
            StrokeSize::medium);
    for (int i = 0; i < 2; ++i)
        add(AnnotationKind::ellipse, {800.0 + 1200 * i, 900}, {1300.0 + 1200 * i, 1200}, RGBA::orange,
            StrokeSize::medium);
    add(AnnotationKind::line, {560, 1000}, {3200, 1000}, RGBA::green, StrokeSize::small);
    for (int i = 0; i < 3; ++i)
        add(AnnotationKind::highlight, {560, 180.0 + 120 * i}, {1900, 205.0 + 120 * i}, RGBA::yellow,
            StrokeSize::medium);
    for (int i = 0; i < 3; ++i) {
        // A text has only a start point here; its end stays at (0, 0).
        Annotation* text =
            add(AnnotationKind::text, {700.0 + 800 * i, 1550}, {}, RGBA::red, StrokeSize::large);
        text->text = QStringLiteral("Confira o valor %1").arg(i + 1);
        // The first and third texts are filled, the second is not, so both ways of drawing are
        // exercised.
        text->filled = i % 2 == 0;
    }
    for (int i = 0; i < 2; ++i) {
        Annotation* badge =
            add(AnnotationKind::counter, {400.0 + 300 * i, 600}, {}, RGBA::red, StrokeSize::large);
        badge->number = i + 1;
    }
    // Starts at x = 560, where the document text begins, and spans the baselines at 570 and 600,
    // so the blur works on real glyphs. The pixelated area below does the same for 690 and 720.
    Annotation* blur = add(AnnotationKind::redact, {560, 560}, {1600, 620}, RGBA::black, StrokeSize::medium);
    blur->redactStyle = RedactStyle::blur;
    Annotation* pixelate =
        add(AnnotationKind::redact, {560, 680}, {1600, 740}, RGBA::black, StrokeSize::medium);
    pixelate->redactStyle = RedactStyle::pixelate;
    return list;
}

// Builds each variant on first use and returns the same item afterwards. The benchmark library may
// call a function several times while it settles the iteration count, and this keeps those calls
// from redrawing the screen. The items are not deleted and last until the process ends. The first
// call must come after the QGuiApplication exists, because screen() draws text.
CaptureItem& capture(bool framed) {
    static CaptureItem* items[2] = {nullptr, nullptr};
    // A reference to the slot itself, so the assignment below fills the cache.
    CaptureItem*& item = items[framed ? 1 : 0];
    if (!item) {
        CaptureRecord record;
        record.id = QUuid::createUuid();
        record.createdAt = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9), Qt::UTC);
        record.pixelScale = 1;
        record.document.annotations = twentyAnnotations();
        record.document.frame.enabled = framed;
        item = new CaptureItem(record, screen());
    }
    return *item;
}

void exportCapture(benchmark::State& state, ImageFormat format, bool framed) {
    // Fetched before the loop, so building the capture is not timed.
    CaptureItem& item = capture(framed);
    ExportOptions options;
    options.format = format;
    for (auto _ : state) {
        auto result = Exporter::exportItem(item, options);
        if (!result)
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(result);
    }
}

void BM_ExportPng(benchmark::State& state) {
    exportCapture(state, ImageFormat::png, false);
}
void BM_ExportJpeg(benchmark::State& state) {
    exportCapture(state, ImageFormat::jpeg, false);
}
void BM_ExportPngFramed(benchmark::State& state) {
    exportCapture(state, ImageFormat::png, true);
}

// Renders the unframed capture without encoding it, so its time can be set beside the encode-only
// and whole-export figures.
void BM_RenderOnly(benchmark::State& state) {
    CaptureItem& item = capture(false);
    for (auto _ : state) {
        auto image = Exporter::render(item.image(), 1, item.document(), 1, false);
        benchmark::DoNotOptimize(image);
    }
}

void BM_EncodePngOnly(benchmark::State& state) {
    CaptureItem& item = capture(false);
    // Rendered once ahead of the loop, which leaves only the encoding in the measured time.
    const auto image = Exporter::render(item.image(), 1, item.document(), 1, false);
    for (auto _ : state) {
        auto data = Exporter::encode(*image, ImageFormat::png, 0.85, 1);
        benchmark::DoNotOptimize(data);
    }
}

void BM_EncodeJpegOnly(benchmark::State& state) {
    CaptureItem& item = capture(false);
    // The last argument is true here but false for PNG, so the two encoders do not start from the
    // same render call.
    const auto image = Exporter::render(item.image(), 1, item.document(), 1, true);
    for (auto _ : state) {
        auto data = Exporter::encode(*image, ImageFormat::jpeg, 0.85, 1);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpegOnly)->Unit(benchmark::kMillisecond);

void redact(benchmark::State& state, RedactStyle style) {
    // Copying a QImage shares its pixels, so no screen-sized copy is made here.
    const QImage base = capture(false).image();
    for (auto _ : state) {
        // Covers x 560 to 1560 and y 400 to 700, which takes in ten text rows, with baselines from
        // 420 to 690.
        auto image = Redactor::redactedImage(base, 1, QRectF(560, 400, 1000, 300), style);
        if (!image)
            state.SkipWithError("redaction failed");
        benchmark::DoNotOptimize(image);
    }
}

void BM_Blur1000x300(benchmark::State& state) {
    redact(state, RedactStyle::blur);
}
void BM_Pixelate1000x300(benchmark::State& state) {
    redact(state, RedactStyle::pixelate);
}

BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPngFramed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blur1000x300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixelate1000x300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin on construction. A value
    // already in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
