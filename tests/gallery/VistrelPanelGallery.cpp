// vistrel-panel-gallery <output folder>
// Draws the screenshot tool's panel block on the simulated platform, in light and dark appearance:
// an empty varal without screen-capture permission, and seven captures while a recording runs.

#include "OrbelCore/AppContext.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Capture/VistrelPanelView.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/VistrelInfo.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include "tests/gallery/Settle.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

using namespace orbel;
using orbel::gallery::settle;
using namespace orbel::vistrel;

namespace {

// The drop-down panel's width less its margins.
constexpr int kPanelWidth = 380 - 2 * 8;

// Stands in for a captured window: a pale page with a darker band across the top and two grey bars
// as text. The hue must stay within 0 to 359, the range QColor::fromHsv accepts.
QImage screenshotLike(int hue) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(hue, 60, 245));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 320, 24), QColor::fromHsv(hue, 160, 180));
    painter.fillRect(QRect(24, 50, 180, 14), Qt::darkGray);
    painter.fillRect(QRect(24, 80, 240, 14), Qt::gray);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("vistrel-panel-gallery");
    QDir().mkpath(out);

    // Declared ahead of the simulated platform, so the folder is removed only after everything
    // declared later in main is gone.
    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    for (const bool dark : {false, true}) {
        sim.appInfo->dark = dark;
        // One flag picks the whole scene: permission, captures, the view's last argument and the
        // file name change together, giving four pictures in all.
        for (const bool full : {false, true}) {
            AppContext context;
            AppSettings settings(context);
            VaralStore varal(settings);
            sim.permissions->setScreenCaptureAllowed(full);
            if (full) {
                // Hues run 0, 50, 100 up to 300, so the seven thumbnails differ and stay below
                // 360.
                for (int i = 0; i < 7; ++i)
                    varal.add(std::make_shared<CaptureItem>(screenshotLike(50 * i), 2.0,
                                                            QStringLiteral("Terminal")));
            }
            // The panel is only drawn, never clicked, so the callbacks do nothing.
            VistrelPanelView::Callbacks callbacks{
                .dismiss = [](std::function<void()>) {},
                .perform = [](CaptureAction) {},
                .openEditor = [](const std::shared_ptr<CaptureItem>&) {},
                .openImage = [] {},
                .clearVaral = [] {},
            };
            // Built after the permission and the captures are in place, and declared last so that
            // it is destroyed before the store, settings and context.
            VistrelPanelView view(toolInfo(), settings, varal, std::move(callbacks), full);
            view.setFixedWidth(kPanelWidth);
            // The panel's own backdrop, which the block draws on.
            QPalette palette = view.palette();
            palette.setColor(QPalette::Window, dark ? QColor(38, 38, 40) : QColor(240, 240, 242));
            view.setPalette(palette);
            view.setAutoFillBackground(true);
            view.show();
            settle();
            // The width is fixed at 364, so this changes only the height. It follows a settle so
            // the size is taken from a finished layout, and the next settle applies the new size
            // before the grab.
            view.adjustSize();
            settle();
            const QString file = QString("%1/%2-%3.png")
                                     .arg(out, full ? QStringLiteral("recording") : QStringLiteral("empty"),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            view.grab().save(file);
            QTextStream(stdout) << file << "\n";
        }
    }
    // By now each context and view has gone out of scope with its loop round, so none outlives the
    // services.
    platform::Services::clear();
    return 0;
}
