// editor-gallery <output folder>
// Draws the screenshot editor on the simulated platform, in light and dark appearance: every tool
// chosen once, a text being typed, a crop in progress, the banner, the frame options and the
// inline toolbar.

#include "OrbelCore/AppContext.h"
#include "OrbelCore/MainMenu.h"
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Editor/EditorModel.h"
#include "VistrelKit/EditorViews/AnnotationTextView.h"
#include "VistrelKit/EditorViews/EditorBottomBar.h"
#include "VistrelKit/EditorViews/EditorCanvas.h"
#include "VistrelKit/EditorViews/EditorView.h"
#include "VistrelKit/EditorViews/EditorWindowController.h"
#include "VistrelKit/EditorViews/FrameOptionsView.h"
#include "VistrelKit/EditorViews/InlineToolbar.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "tests/gallery/Settle.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

using namespace orbel;
using namespace orbel::vistrel;

namespace {

// Moves the simulated clock 0.3 s from inside gallery::settle. Work queued on the simulated
// scheduler waits for that clock, so main calls this after a change and before the grab that has
// to show it.
void settle(platform::sim::SimPlatform& sim) {
    gallery::settle([&] { sim.scheduler->advance(platform::Duration(0.3)); });
}

// Something that looks like a screen: a title bar, lines of text and a coloured block.
QImage sampleCapture() {
    // RGB32 has no alpha, so the capture is opaque. A new QImage holds undefined pixels until it
    // is filled.
    QImage image(1000, 620, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1000, 44, QColor(228, 230, 236));
    painter.setPen(QColor(40, 40, 48));
    QFont font = painter.font();
    // A size in pixels keeps the text in step with the fixed coordinates, whatever the screen's
    // point density.
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(24, 30, "Relatório de vendas — março");
    // Baselines run from 110 to 110 + 8 * 36 = 398, just above the block at 420. The marks in main
    // are placed against these rows: the rectangle from y 82 to 124 surrounds row 0, and the
    // highlight from 160 to 186 covers row 2, whose baseline is 182. Move the rows and the marks
    // miss their text.
    for (int line = 0; line < 9; ++line)
        painter.drawText(40, 110 + line * 36,
                         QString("Linha %1: cliente@exemplo.com.br  CPF 123.456.789-09").arg(line + 1));
    painter.fillRect(640, 420, 300, 150, QColor(80, 140, 230));
    return image;
}

// Sets only what the marks here share; other fields keep their defaults, so a caller adds the
// number or the text itself. A mark that sits on one point, such as a counter, passes that point
// as both start and end.
Annotation mark(AnnotationKind kind, QPointF start, QPointF end, RGBA color = RGBA::red) {
    Annotation a;
    a.kind = kind;
    a.start = start;
    a.end = end;
    a.color = color;
    return a;
}

// setColor without a colour group sets the role for active, inactive and disabled widgets alike,
// so disabled text gets the same colour as enabled text here.
QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(44, 44, 46));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::Text, QColor(235, 235, 240));
    palette.setColor(QPalette::Button, QColor(62, 62, 66));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    palette.setColor(QPalette::Light, QColor(90, 90, 94));
    palette.setColor(QPalette::Midlight, QColor(74, 74, 78));
    palette.setColor(QPalette::Mid, QColor(80, 80, 84));
    palette.setColor(QPalette::Dark, QColor(24, 24, 26));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    return palette;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("editor-gallery");
    QDir().mkpath(out);
    QTemporaryDir home;
    // Declared after the temporary folder and therefore destroyed before it, so the folder
    // outlasts the platform that was given its path.
    auto sim = platform::sim::SimPlatform::install(home.path());
    // Read before the loop, because the dark pass replaces the application's palette.
    const QPalette light = QApplication::palette();
    auto save = [&](QWidget* widget, const QString& name) {
        const QString file = QString("%1/%2.png").arg(out, name);
        widget->grab().save(file);
        QTextStream(stdout) << file << "\n";
    };

    for (const bool dark : {false, true}) {
        // Dark appearance has two switches: the flag in the simulated platform and the Qt palette.
        // Both are set before the window is built, so nothing starts in the other appearance.
        sim.appInfo->dark = dark;
        QApplication::setPalette(dark ? darkPalette() : light);
        const QString appearance = dark ? "dark" : "light";
        AppContext context;
        AppSettings& settings = context.model<AppSettings>();
        // A new capture for each pass, so marks and edits from the light pass do not turn up in
        // the dark one.
        auto item = std::make_shared<CaptureItem>(sampleCapture(), 1, QString("Planilhas"));
        item->updateDocument([](EditDocument& d) {
            d.annotations.append(mark(AnnotationKind::arrow, {520, 300}, {380, 220}));
            d.annotations.append(mark(AnnotationKind::rectangle, {30, 82}, {520, 124}, RGBA::blue));
            d.annotations.append(mark(AnnotationKind::highlight, {36, 160}, {330, 186}, RGBA::yellow));
            Annotation counter = mark(AnnotationKind::counter, {600, 110}, {600, 110});
            counter.number = 1;
            d.annotations.append(counter);
        });
        context.mainMenu().install({});
        EditorWindowController controller(context, item, settings);
        // The simulated window service only records frames; the window takes the one it was given.
        controller.window()->resize(sim.ownWindows->record(controller.window())->frame.size().toSize());
        sim.ownWindows->makeKeyAndOrderFront(controller.window());
        settle(sim);
        EditorModel& model = controller.model();

        // The raw value of the tool goes into the file name, which keeps the pictures of one
        // appearance from overwriting each other.
        for (EditorTool tool : allCases<EditorTool>()) {
            model.setTool(tool);
            settle(sim);
            save(controller.window(), QString("tool-%1-%2").arg(rawValue(tool), appearance));
        }

        model.setTool(EditorTool::select);
        // Index 1 is the rectangle because it was appended second above. Changing the order of the
        // appends changes what this picture shows.
        model.select(item->document().annotations[1].id);
        settle(sim);
        save(controller.window(), "selected-rectangle-" + appearance);
        model.select(std::nullopt);

        model.setTool(EditorTool::crop);
        // Spans (20, 60) to (580, 420) in image points, inside the 1000 by 620 capture. It is only
        // pending: it is withdrawn below without being applied to the document.
        model.setPendingCrop(QRectF(20, 60, 560, 360));
        model.setBanner(
            QString("2 área(s) ocultada(s): 1 e-mail, 1 CPF. Confira se faltou algo antes de enviar."));
        settle(sim);
        save(controller.window(), "crop-and-banner-" + appearance);
        // Only the crop is withdrawn here. The banner stays until it is cleared after the next
        // picture, which shows it without the crop.
        model.setPendingCrop(std::nullopt);
        model.setTool(EditorTool::arrow);
        settle(sim);
        save(controller.window(), "banner-" + appearance);
        model.setBanner(std::nullopt);

        model.setTool(EditorTool::text);
        EditorCanvas* canvas = model.canvas();
        // The lambda runs at once, before beginTextEditing: it appends the text mark to the
        // document and returns its id, so editing starts on a mark that already exists.
        canvas->beginTextEditing([&] {
            Annotation text = mark(AnnotationKind::text, {660, 300}, {660, 300});
            text.text = "Conferir";
            model.perform([&](EditDocument& d) { d.annotations.append(text); });
            return text.id;
        }());
        settle(sim);
        save(controller.window(), "typing-" + appearance);
        // Ends the typing before the resize, so that the narrow picture shows the window without
        // an open text field.
        canvas->endTextEditing();

        controller.window()->resize(840, 600);
        settle(sim);
        save(controller.window(), "narrow-" + appearance);

        auto* bottom = controller.view()->bottomBar();
        // Goes through a real click on the button's centre, so the options open the way they do
        // for a user.
        QTest::mouseClick(bottom->frameButton(), Qt::LeftButton, {}, bottom->frameButton()->rect().center());
        settle(sim);
        // The picture is skipped when there is no options view to draw.
        if (FrameOptionsView* options = bottom->frameOptions())
            save(options, "frame-options-" + appearance);

        const auto& palette = RGBA::palette();
        // Works on the controller's model, so it is declared after the controller and destroyed
        // before it at the end of the pass.
        InlineToolbar toolbar(model, {}, InlineToolbar::inPlaceTools(),
                              std::vector<RGBA>(palette.begin(), palette.end()));
        toolbar.adjustSize();
        toolbar.show();
        settle(sim);
        save(&toolbar, "inline-toolbar-" + appearance);
        // Set before close(), which delivers the close event at once, before it returns.
        controller.closingSilently = true;
        controller.window()->close();
    }
    return 0;
}
