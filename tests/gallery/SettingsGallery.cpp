// settings-gallery <output folder>
// Draws the settings window on the simulated platform (general page, a tool page with the
// replaced-application warning, a switched-off tool's page) in light and dark appearance.

#include "OrbelCore/AppContext.h"
#include "OrbelCore/SettingsForm.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"
#include "TavrinOrbel/OrbelSettingsView.h"
#include "TavrinOrbel/SettingsWindowController.h"
#include "TavrinOrbel/ToolCatalog.h"
#include "TavrinOrbel/ToolRegistry.h"

#include "tests/gallery/Settle.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

using namespace orbel;
using orbel::gallery::settle;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("settings-gallery");
    QDir().mkpath(out);

    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    // Two replaced applications installed, one of them running.
    sim.workspace->catalogue.push_back(
        {"/Applications/Vistrel.app", "br.com.tavrin.vistrel", "Vistrel.app", {}});
    sim.workspace->catalogue.push_back({"/Applications/Drowsel.app", "com.quilvor.Drowsel", "Drowsel", {}});
    sim.workspace->running.push_back({"br.com.tavrin.vistrel", 501, "Vistrel"});
    sim.loginItem->state = platform::LoginItem::Status::requiresApproval;
    // Two browsers on disk for the link router's page, one of them with a profile target.
    for (const QString& name : {QString("google-chrome"), QString("firefox")}) {
        const QString path = home.path() + "/applications/" + name + ".desktop";
        QDir().mkpath(home.path() + "/applications");
        sim.fileSystem->writeAtomically(path, "[Desktop Entry]\n");
        sim.workspace->catalogue.push_back(
            {path, name, name == "firefox" ? "Firefox" : "Google Chrome", {"http", "https"}, {"text/html"}});
    }

    for (const bool dark : {false, true}) {
        sim.appInfo->dark = dark;
        const QString appearance = dark ? "dark" : "light";
        AppContext context;
        ToolRegistry registry(context.standardDefaults(), makeTools(context));
        registry.setEnabled("awake", false);
        SettingsWindowController controller(context, registry);
        struct Shot {
            QString name;
            std::optional<QString> tool;
        };
        for (const Shot& shot : {Shot{"general", std::nullopt}, Shot{"vistrel", QString("vistrel")},
                                 Shot{"awake-off", QString("awake")}, Shot{"browser", QString("browser")}}) {
            controller.present(shot.tool);
            settle();
            const QString file = QString("%1/%2-%3.png").arg(out, shot.name, appearance);
            controller.window()->grab().save(file);
            QTextStream(stdout) << file << "\n";
            // The whole page, also what lies below the fold: the window made as tall as it.
            if (auto* form = controller.window()->findChild<SettingsForm*>()) {
                QWidget* window = controller.window();
                const QSize before = window->size();
                const int needed = form->content()->heightForWidth(form->viewport()->width()) +
                                   (window->height() - form->viewport()->height());
                window->resize(before.width(), std::max(before.height(), needed));
                settle();
                const QString full = QString("%1/%2-full-%3.png").arg(out, shot.name, appearance);
                window->grab().save(full);
                window->resize(before);
                settle();
                QTextStream(stdout) << full << "\n";
            }
        }
        controller.window()->hide();
    }
    platform::Services::clear();
    return 0;
}
