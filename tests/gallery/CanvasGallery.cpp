// canvas-gallery <output folder>
// Draws the editor canvas in its states (each tool's mark, a selection with handles, a text being
// typed, a crop being drawn, a framed capture, zoomed in and out) into one PNG each.

#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/CanvasScrollArea.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/Settings/AppSettings.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <functional>
#include <memory>

using namespace orbel;
using namespace orbel::vistrel;

namespace {

// Something like a window with a sidebar, a list and a button, so marks have something to sit on.
QImage screenImage(int width, int height, bool transparentCorner) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(246, 246, 248));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width, 32), QColor(225, 228, 235));
    p.fillRect(QRect(0, 32, 150, height - 32), QColor(236, 238, 243));
    QFont font;
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(QColor(40, 40, 48));
    for (int row = 0; row < 12; ++row)
        p.drawText(QPoint(170, 60 + 24 * row), QStringLiteral("Pedido %1 · cliente@exemplo.com.br · R$ %2,00")
                                                   .arg(4100 + row)
                                                   .arg(120 + 7 * row));
    p.fillRect(QRect(width - 150, 50, 120, 36), QColor(0, 122, 255));
    if (transparentCorner) {
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(QRect(width - 80, height - 80, 80, 80), Qt::transparent);
    }
    return image;
}

struct Scene {
    std::shared_ptr<CaptureItem> item;
    std::shared_ptr<EditorModel> model;
    std::unique_ptr<EditorCanvas> canvas;
};

void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::KeyboardModifiers mods = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(w, &event);
}

// A drag in image points on a canvas at 100 % without a frame.
void drag(EditorCanvas& canvas, QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
    sendMouse(&canvas, QEvent::MouseButtonPress, from, mods);
    sendMouse(&canvas, QEvent::MouseMove, (from + to) / 2, mods);
    sendMouse(&canvas, QEvent::MouseMove, to, mods);
    sendMouse(&canvas, QEvent::MouseButtonRelease, to, mods);
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("canvas-gallery");
    QDir().mkpath(out);
    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    AppContext context;
    auto& settings = context.model<AppSettings>();
    QTextStream log(stdout);

    const auto scene = [&](bool transparentCorner = false) {
        Scene s;
        s.item = std::make_shared<CaptureItem>(screenImage(640, 380, transparentCorner), 1, std::nullopt);
        s.model = std::make_shared<EditorModel>(s.item, settings);
        s.canvas = std::make_unique<EditorCanvas>(s.model);
        s.canvas->show();
        sim.scheduler->drain();
        return s;
    };
    const auto save = [&](QWidget& widget, const QString& name) {
        const QString file = out + "/" + name + ".png";
        widget.grab().save(file);
        log << file << "\n";
    };

    // Every drawing tool once, the last mark selected with its handles.
    {
        Scene s = scene();
        EditorCanvas& c = *s.canvas;
        const struct {
            EditorTool tool;
            QPointF from;
            QPointF to;
        } marks[] = {
            {EditorTool::redact, {170, 44}, {420, 64}},      {EditorTool::highlight, {170, 92}, {470, 112}},
            {EditorTool::arrow, {560, 200}, {480, 140}},     {EditorTool::line, {170, 330}, {400, 330}},
            {EditorTool::rectangle, {160, 160}, {300, 230}}, {EditorTool::ellipse, {320, 160}, {450, 240}},
        };
        for (const auto& mark : marks) {
            s.model->setTool(mark.tool);
            s.model->select(std::nullopt);
            drag(c, mark.from, mark.to);
        }
        s.model->setTool(EditorTool::counter);
        for (const QPointF at : {QPointF(40, 60), QPointF(40, 110), QPointF(40, 160)})
            drag(c, at, at);
        s.model->setTool(EditorTool::text);
        sendMouse(&c, QEvent::MouseButtonPress, {480, 300});
        sendMouse(&c, QEvent::MouseButtonRelease, {480, 300});
        QTest::keyClicks(c.textView(), QStringLiteral("Clique aqui"));
        c.endTextEditing();
        s.model->setTool(EditorTool::select);
        s.model->select(s.item->document().annotations[4].id);
        save(c, "tools-with-selected-rectangle");
        s.model->select(s.item->document().annotations[2].id);
        save(c, "selected-arrow");
        s.model->select(s.item->document().annotations.last().id);
        save(c, "selected-text");
    }

    // A text being typed, plain and on a label.
    for (const bool filled : {false, true}) {
        Scene s = scene();
        s.model->setTool(EditorTool::text);
        s.model->setFilled(filled);
        sendMouse(s.canvas.get(), QEvent::MouseButtonPress, {200, 120});
        sendMouse(s.canvas.get(), QEvent::MouseButtonRelease, {200, 120});
        QTest::keyClicks(s.canvas->textView(), QStringLiteral("Texto sendo digitado"));
        save(*s.canvas, filled ? "typing-filled-text" : "typing-text");
    }

    // The crop tool: a crop in progress, then one against the top edge (its label moves inside).
    {
        Scene s = scene();
        s.model->setTool(EditorTool::crop);
        drag(*s.canvas, {120, 90}, {520, 300});
        save(*s.canvas, "crop-in-progress");
        drag(*s.canvas, {60, 0}, {300, 200});
        save(*s.canvas, "crop-at-top-edge");
        s.model->setTool(EditorTool::arrow);
    }

    // A cropped capture in its frame, with the shadow, and a transparent capture without one.
    {
        Scene s = scene();
        s.model->perform([](EditDocument& d) {
            d.crop = QRectF(150, 30, 400, 220);
            d.frame.enabled = true;
            d.frame.backgroundIndex = 2;
            d.frame.padding = 40;
        });
        s.canvas->resizeToContent();
        save(*s.canvas, "framed-crop");
        s.model->setTool(EditorTool::crop);
        save(*s.canvas, "framed-crop-with-crop-tool");
    }
    {
        Scene s = scene(true);
        save(*s.canvas, "transparent-no-frame");
    }

    // Suggested redactions of sensitive data, dashed in orange, in a frame; a selected mark
    // reaching past the crop keeps its handles in the padding.
    {
        Scene s = scene();
        using Kind = SensitiveFinding::Kind;
        s.model->coverSensitiveData({{Kind::email, QRectF(258, 48, 170, 16), QStringLiteral("e-mail")},
                                     {Kind::cpf, QRectF(258, 72, 170, 16), QStringLiteral("cpf")}});
        s.model->perform([](EditDocument& d) {
            d.crop = QRectF(150, 30, 400, 220);
            d.frame.enabled = true;
            d.frame.padding = 40;
        });
        s.model->setTool(EditorTool::select);
        s.model->setSelectedID(s.item->document().annotations[1].id);
        s.canvas->resizeToContent();
        save(*s.canvas, "suggested-redactions-framed");
        s.model->setTool(EditorTool::rectangle);
        s.model->select(std::nullopt);
        drag(*s.canvas, {60, 200}, {200, 280});
        save(*s.canvas, "framed-selection-into-padding");
    }

    // In a scroll area: fitted to a small view, then zoomed in past 200 % (crisp pixels).
    {
        Scene s = scene();
        s.canvas.reset();
        CanvasScrollArea area(s.model);
        area.resize(500, 340);
        area.show();
        sim.scheduler->drain();
        s.model->setTool(EditorTool::rectangle);
        const double m = area.canvas()->magnification();
        drag(*area.canvas(), QPointF(160, 160) * m, QPointF(300, 230) * m);
        save(area, "fitted-in-scroll-area");
        area.canvas()->setMagnification(3);
        area.ensureVisible(int(300 * 3), int(230 * 3));
        save(area, "zoomed-300-percent");
    }
    return 0;
}
