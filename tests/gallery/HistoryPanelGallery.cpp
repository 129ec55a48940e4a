// Draws the clipboard history panel with a text, a link, a colour, an image and files, in light
// and dark appearance, as opened and with a filter and a query, into PNG files for looking at.

#include "clipboard-history/AppSettings.h"
#include "clipboard-history/ClipboardMonitor.h"
#include "clipboard-history/ContentHash.h"
#include "clipboard-history/HistoryStore.h"
#include "clipboard-history/PanelController.h"
#include "clipboard-history/PasteService.h"

#include "OrbelCore/AppContext.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

using namespace orbel;
using namespace orbel::ambrix;

namespace {

// Puts one entry into the store as if it had just been copied. The clock moves 7 minutes before
// each entry, so entries get distinct times in the order of the calls: with six calls, the first
// is 5 * 7 = 35 minutes older than the last.
void add(HistoryStore& store, platform::sim::SimPlatform& sim, ClipKind kind, const QString& text,
         bool pinned = false) {
    sim.scheduler->advance(std::chrono::minutes(7));
    Capture capture;
    capture.kind = kind;
    capture.text = text;
    capture.sourceAppName = kind == ClipKind::link ? "Firefox" : "Editor de Texto";
    if (kind == ClipKind::file)
        capture.filePaths =
            QStringList{"/home/ana/Documentos/relatorio-anual.pdf", "/home/ana/Documentos/notas.txt"};
    if (kind == ClipKind::image) {
        // An image entry carries no text, only the thumbnail, its PNG bytes and a size.
        capture.text.reset();
        QImage image(640, 360, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 640, 360);
        gradient.setColorAt(0, QColor("#1e90ff"));
        gradient.setColorAt(1, QColor("#ff8800"));
        painter.fillRect(image.rect(), gradient);
        // The painter has to let go of the image before it is encoded and copied into the capture.
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A buffer has no file name to take the format from, so the format is named.
        image.save(&buffer, "PNG");
        capture.thumbnail = image;
        capture.thumbnailPNG = png;
        // The stated size is twice the 640 by 360 thumbnail in each direction, as for a picture
        // that was scaled down for the list.
        capture.imageWidth = 1280;
        capture.imageHeight = 720;
    }
    capture.payload.items = {{{"public.utf8-plain-text", text.toUtf8()}}};
    // The kind is part of the hashed bytes, so the same text stored under two kinds gives two
    // different hashes.
    capture.hash = contentHash(text.toUtf8() + rawValue(kind).toUtf8());
    store.add(capture);
    // Relies on the entry just added being the first in the store; otherwise another entry would
    // be pinned.
    if (pinned)
        store.togglePin(store.items().first().id);
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads these variables while QApplication is constructed, so they are set before it.
    // Values given by the caller win, for example to watch the panel on a real screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("history-panel-gallery");
    QDir().mkpath(out);

    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    // Granted for the first pictures and withdrawn further down for the last one of each pass.
    sim.permissions->setAccessibilityTrusted(true);
    {
        AppContext context;
        AppSettings settings(context);
        HistoryStore store(home.path() + "/Ambrix", [] { return 100; });
        ClipboardMonitor monitor(store, settings, context.toast());
        PasteService paste(store, monitor, settings, context.toast());
        add(store, sim, ClipKind::text,
            "Reunião de planejamento às 14h na sala 3.\n\tLevar o relatório do trimestre.");
        add(store, sim, ClipKind::file, "relatorio-anual.pdf\nnotas.txt");
        add(store, sim, ClipKind::image, "");
        add(store, sim, ClipKind::color, "#1e90ff");
        add(store, sim, ClipKind::link,
            "https://www.example.com.br/artigos/2026/12/"
            "area-de-transferencia-no-linux-como-funciona-o-historico"
            "?utm_source=orbel&utm_medium=painel&ref=um-endereco-bem-longo",
            true);
        // The sentence has 50 characters with its trailing space, so this makes 400, enough to
        // wrap over several lines.
        add(store, sim, ClipKind::text,
            QString("Um texto longo que ocupa várias linhas no cartão. ").repeated(8));
        sim.scheduler->drain();
        sim.scheduler->advance(std::chrono::seconds(5));

        // One controller serves both appearances, so what a pass leaves behind is still there when
        // the next one calls show().
        PanelController controller(store, settings, paste);
        QTextStream log(stdout);
        for (const bool dark : {false, true}) {
            sim.appInfo->dark = dark;
            const QString appearance = dark ? "dark" : "light";
            const auto save = [&](const QString& name) {
                // Shows the window itself, so that the grab does not depend on whether the panel
                // is still open.
                controller.window()->show();
                const QString file = QString("%1/%2-%3.png").arg(out, appearance, name);
                controller.window()->grab().save(file);
                log << file << "\n";
            };
            controller.show();
            controller.model().moveSelection(1);
            save("open");
            controller.model().setFilter(ClipFilter::text);
            controller.model().selectFirst();
            save("filter-text");
            // Back to all kinds before the query, or it would search only the texts. "relat"
            // occurs in the first text and in the file entry, so two kinds can match.
            controller.model().setFilter(ClipFilter::all);
            controller.model().setQuery("relat");
            save("query");
            controller.model().setQuery("zz ");
            save("no-result");
            // Withdrawn before show() is called again, so the panel opens with the permission
            // already missing.
            sim.permissions->setAccessibilityTrusted(false);
            controller.show();
            controller.model().setFilter(ClipFilter::pinned);
            // No entry added above contains this word, so the pinned list comes out empty too.
            controller.model().setQuery("nada");
            save("banner-empty");
            // Granted again, so the dark pass starts under the same conditions as the light one.
            sim.permissions->setAccessibilityTrusted(true);
            controller.close();
            controller.window()->hide();
        }
    }
    // The inner block has ended by now, so the controller, the store and the context were
    // destroyed while the services were still installed.
    platform::Services::clear();
    return 0;
}
