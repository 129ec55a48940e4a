// vistrel-settings-gallery <output folder>
// Draws the screenshot tool's four settings tabs on the simulated platform, in light and dark
// appearance: the general tab with the first-run welcome, the shortcuts tab with a warning and
// a mouse-button shortcut, the capture tab with JPEG chosen and the varal tab with one capture.

#include "OrbelCore/AppContext.h"
#include "OrbelCore/SettingsForm.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"
#include "VistrelKit/Editor/CaptureItem.h"
#include "VistrelKit/Settings/AppSettings.h"
#include "VistrelKit/Settings/ShortcutCenter.h"
#include "VistrelKit/SettingsPages/SettingsState.h"
#include "VistrelKit/SettingsPages/SettingsView.h"
#include "VistrelKit/Shelves/VaralStore.h"

#include "tests/gallery/Settle.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

using namespace orbel;
using orbel::gallery::settle;
using namespace orbel::vistrel;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("vistrel-settings-gallery");
    QDir().mkpath(out);

    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    // Context, settings, store and form are rebuilt for each appearance, after the dark flag is
    // set, so nothing built under the light one is reused.
    for (const bool dark : {false, true}) {
        sim.appInfo->dark = dark;
        AppContext context;
        AppSettings settings(context);
        settings.set(setting::format, ImageFormat::jpeg);
        settings.setShortcut(Shortcut{Shortcut::Mouse{3}, platform::ModifierFlag::option},
                             CaptureAction::toggleVaral);
        settings.setShortcut(
            Shortcut{Shortcut::Key{21}, platform::ModifierFlag::shift | platform::ModifierFlag::command},
            CaptureAction::area);
        VaralStore varal(settings);
        QImage image(40, 30, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is filled before it becomes a capture.
        image.fill(Qt::darkCyan);
        varal.add(std::make_shared<CaptureItem>(image, 2.0, QStringLiteral("Terminal")));
        SettingsState state;
        state.setShowWelcome(true);

        // Declared after the state and the store its view refers to, so the form is destroyed
        // before them.
        SettingsForm form;
        auto* view = new SettingsView(settings, state, varal, context.model<ShortcutCenter>());
        form.addSection(view);
        form.resize(680, 900);
        form.show();
        // The same form serves every tab; changing the state's tab is what switches the page, so
        // the order of these steps matters.
        for (const SettingsTab tab : allCases<SettingsTab>()) {
            state.setTab(tab);
            settle();
            // Measured after the first settle, when the new tab is laid out. Content 700 high at
            // the viewport's width gives a form 704 high, so each picture fits its own tab
            // whatever height the previous one left. The second settle lays out the resized form.
            form.resize(680, form.content()->heightForWidth(form.viewport()->width()) + 4);
            settle();
            const QString file =
                QString("%1/%2-%3.png")
                    .arg(out, rawValue(tab), dark ? QStringLiteral("dark") : QStringLiteral("light"));
            form.grab().save(file);
            QTextStream(stdout) << file << "\n";
        }
    }
    platform::Services::clear();
    return 0;
}
