// A pointer move while an arrow is drawn on the editor's canvas over a 1920×1080 capture, with no
// redaction, a 1700×900 blur, or that blur and a 600×300 pixelation: the move handled and the canvas
// repainted, on the main thread (offscreen).
#include "OrbelCore/AppContext.h"
#include "Platform/Linux/LinuxPlatform.h"
#include "Platform/Services.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "support/ScratchHome.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <benchmark/benchmark.h>

namespace {

using namespace orbel::vistrel;

// The 40 text rows step 21 pixels from a baseline of 130 to 949 (130 + 39 × 21), so they all start
// within the white page, which spans y 90 to 990, and give the redactions detail to work on.
QImage desktop() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(QColor(58, 74, 96));
    QPainter p(&image);
    p.fillRect(QRect(120, 90, 1600, 900), Qt::white);
    p.setPen(QColor(30, 30, 30));
    for (int row = 0; row < 40; ++row)
        p.drawText(160, 130 + row * 21,
                   QStringLiteral("Linha %1 de um documento com texto para borrar").arg(row));
    return image;
}

// The mark is stored as two opposite corners, not a size: QRectF(110, 90, 1700, 900) gives start
// (110, 90) and end (1810, 990).
Annotation redaction(RedactStyle style, QRectF rect) {
    Annotation a;
    a.kind = AnnotationKind::redact;
    a.redactStyle = style;
    a.start = rect.topLeft();
    a.end = rect.bottomRight();
    return a;
}

// Delivery is synchronous, so the canvas has handled the event on return and the event can live on
// the stack. `button` is the one that changed, `held` those down afterwards: a move passes
// NoButton with the left button held, a release the reverse.
void send(QWidget& canvas, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
}

void BM_PointerMoveWhileDrawingAnArrow(benchmark::State& state) {
    orbel::AppContext context;
    auto item = std::make_shared<CaptureItem>(desktop(), 1.0, std::nullopt);
    auto model = std::make_shared<EditorModel>(item, context.model<AppSettings>());
    QList<Annotation> marks;
    // The cases build on each other: 0 adds no mark, 1 the blur, 2 the blur and then the
    // pixelation.
    if (state.range(0) >= 1)
        marks << redaction(RedactStyle::blur, QRectF(110, 90, 1700, 900));
    if (state.range(0) >= 2)
        marks << redaction(RedactStyle::pixelate, QRectF(200, 700, 600, 300));
    model->perform([&](EditDocument& document) { document.annotations = marks; });
    EditorCanvas canvas(model);
    canvas.show();
    // The whole canvas painted as the screen would get it, into one picture kept across moves.
    QImage screen(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    // Painting once here keeps first-paint work out of the timed loop.
    canvas.render(&screen);
    model->setTool(EditorTool::arrow);
    send(canvas, QEvent::MouseButtonPress, QPointF(300, 300), Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        // Each move lands on a new point, so the arrow changes every time: step 1 gives (401,
        // 351), step 400 gives (800, 350), and the path repeats after 800 steps.
        send(canvas, QEvent::MouseMove, QPointF(400 + step % 800, 350 + step % 400), Qt::NoButton,
             Qt::LeftButton);
        // Rendering directly paints within the timed iteration, without waiting for the event loop
        // to deliver a paint event.
        canvas.render(&screen);
    }
    send(canvas, QEvent::MouseButtonRelease, QPointF(400, 350), Qt::LeftButton, Qt::NoButton);
    state.SetLabel(state.range(0) == 0   ? "no redaction"
                   : state.range(0) == 1 ? "a 1700×900 blur"
                                         : "blur and pixelation");
}
BENCHMARK(BM_PointerMoveWhileDrawingAnArrow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    orbel::bench::useScratchHome(home);
    // Must precede the QApplication, which picks its platform plugin when constructed; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orbel::platform::linuxbackend::installLinuxPlatform();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    orbel::platform::Services::clear();
    return 0;
}
