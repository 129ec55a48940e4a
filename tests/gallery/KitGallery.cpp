// kit-gallery <output folder>
// Draws the panel and settings views in every state (off, on, hovered, collapsed...), in light
// and dark appearance, into one PNG per case and one contact sheet per appearance.

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelTile.h"
#include "OrbelCore/PermissionRow.h"
#include "OrbelCore/SettingsHeader.h"
#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/Services.h"
#include "Platform/Sim/SimPlatform.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>

#include <functional>
#include <vector>

using namespace orbel;

namespace {

// The width of the content alone. frame() adds 24 for its margins, so the backdrops are 324 and
// 504 wide.
constexpr int kPanelWidth = 300;
constexpr int kSettingsWidth = 480;

// A flat backdrop like the panel's or the settings window's, so the translucent fills show.
class Backdrop : public QWidget {
public:
    // The attribute tells Qt not to clear the background first, so paintEvent has to cover the
    // whole rectangle with an opaque colour.
    explicit Backdrop(bool panel) : m_panel(panel) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Asked on each paint instead of being kept, so the backdrop follows the appearance in
        // force when it is drawn.
        const bool dark = theme::isDarkAppearance();
        QColor color = m_panel ? (dark ? QColor(38, 38, 40) : QColor(240, 240, 242))
                               : (dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
        painter.fillRect(rect(), color);
    }

private:
    // Chooses between the panel's pair of greys and the settings window's pair.
    bool m_panel;
};

// Makes a widget look hovered without a pointer. sendEvent delivers the event before it returns,
// so a local event is enough. No leave event follows, so the state lasts until the grab.
void hover(QWidget* widget) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(widget, &enter);
}

// The name becomes both the file name and the caption on the sheet, so it has to be unique: a
// second case with the same name would overwrite the first one's picture.
struct Case {
    QString name;
    bool panel;
    // Called twice per appearance, once for the single picture and once for the sheet. Each call
    // has to return a new widget, because the first one is deleted together with its backdrop.
    std::function<QWidget*()> build;
};

// addWidget makes the box the parent of each widget, so deleting the box deletes them too. Callers
// end some rows with an empty QWidget as a filler, so that the real items need not share out all
// the spare width.
QWidget* hbox(std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return box;
}

// The same as hbox, stacked from top to bottom, with the same ownership.
QWidget* vbox(std::initializer_list<QWidget*> widgets, int spacing = 8) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    return box;
}

// The three actions do nothing, since the gallery only draws. Whether the section is collapsed is
// the one thing that differs between cases.
PanelSectionControl control(bool collapsed) {
    return PanelSectionControl(
        collapsed, [] {}, [] {}, [] {});
}

// Builds a section inside a widget of its own. The control is not an argument of PanelSection: it
// is set on the surrounding widget before the section is created and placed there. Without a
// control the surrounding widget is left plain, and the accessory may be null.
QWidget* section(const QString& title, std::optional<PanelSectionControl> ctl, bool hoverTitle,
                 QWidget* accessory, QWidget* content) {
    auto* scope = new QWidget;
    auto* layout = new QVBoxLayout(scope);
    layout->setContentsMargins(0, 0, 0, 0);
    if (ctl)
        setPanelSectionControl(scope, ctl);
    auto* s = new PanelSection(title, "camera.viewfinder", SystemColor::blue, accessory, content);
    layout->addWidget(s);
    // The enter event goes to the title button, not to the section, and only once the section is
    // in its place.
    if (hoverTitle)
        hover(s->titleButton());
    return scope;
}

// Three variants side by side: one switched on, one with a second line of text, and one plain and
// off.
QWidget* tiles() {
    return hbox({new PanelTile("Área", "camera.viewfinder", std::nullopt, true, SystemColor::blue, [] {}),
                 new PanelTile("Janela", "display", QString("⌘⇧4"), false, SystemColor::blue, [] {}),
                 new PanelTile("Tela", "keyboard", std::nullopt, false, SystemColor::blue, [] {})});
}

QWidget* rowContent(const QString& text) {
    return new KitLabel(text, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary);
}

// Lists the cases in the order they take on the sheet. Nothing is built here: the list holds
// functions, so each widget is created when frame() asks for it, after main has set the
// appearance. A new case needs only another entry.
std::vector<Case> cases() {
    std::vector<Case> all;
    // Panel kit.
    all.push_back({"section-expanded", true, [] {
                       return section("Vistrel", control(false), false,
                                      new PanelLinkButton("Ajustes", QString("gearshape"), [] {}), tiles());
                   }});
    all.push_back({"section-expanded-hover", true, [] {
                       return section("Vistrel", control(false), true,
                                      new PanelLinkButton("Ajustes", std::nullopt, [] {}), tiles());
                   }});
    // The tiles are handed over although the section is collapsed, so the picture shows what the
    // section does with content it should not display.
    all.push_back({"section-collapsed", true,
                   [] { return section("Vistrel", control(true), false, nullptr, tiles()); }});
    all.push_back({"section-collapsed-hover", true,
                   [] { return section("Vistrel", control(true), true, nullptr, tiles()); }});
    all.push_back({"section-no-control", true,
                   [] { return section("Vistrel", std::nullopt, false, nullptr, tiles()); }});
    // The long title and the accessory compete for the same 300 points, which shows how the title
    // gives way.
    all.push_back({"section-long-title", true, [] {
                       auto* accessory = new KitLabel("Ligado", theme::systemFont(11, QFont::Medium),
                                                      KitLabel::Style::secondary);
                       return section("Um título de ferramenta muito longo que não cabe numa linha",
                                      control(false), false, accessory, rowContent("Conteúdo"));
                   }});
    all.push_back(
        {"tile-states", true, [] {
             // The hovered tiles are kept in variables because they are needed again after the box
             // is built.
             auto* offHover =
                 new PanelTile("Desligado", "power", QString("passando"), false, SystemColor::orange, [] {});
             auto* onHover =
                 new PanelTile("Ligado", "power", QString("passando"), true, SystemColor::orange, [] {});
             auto* box = vbox({
                 hbox({new PanelTile("Desligado", "power", std::nullopt, false, SystemColor::orange, [] {}),
                       new PanelTile("Ligado", "power", std::nullopt, true, SystemColor::orange, [] {})}),
                 hbox({offHover, onHover}),
                 hbox(
                     {new PanelTile("Um título longo demais para o bloco", "cup.and.saucer.fill",
                                    QString("legenda comprida também aqui"), false, SystemColor::pink, [] {}),
                      new PanelTile("Curto", "cup.and.saucer.fill", QString("1 h"), true, SystemColor::pink,
                                    [] {})}),
             });
             // Sent last, when the tiles already have their parents, so that moving them into the
             // boxes cannot disturb the hovered state.
             hover(offHover);
             hover(onHover);
             return box;
         }});
    all.push_back(
        {"chip-states", true, [] {
             auto* offHover = new PanelChip("Passando", QString("globe"), false, SystemColor::indigo, [] {});
             auto* onHover = new PanelChip("Ligado", QString("globe"), true, SystemColor::indigo, [] {});
             // The first row mixes off and hovered, the second adds chips without a symbol, once
             // off and once on. The empty widget closes each row.
             auto* box =
                 vbox({hbox({new PanelChip("Desligado", QString("globe"), false, SystemColor::indigo, [] {}),
                             offHover, new QWidget}),
                       hbox({onHover,
                             new PanelChip("Sem símbolo", std::nullopt, false, SystemColor::indigo, [] {}),
                             new PanelChip("Sem símbolo", std::nullopt, true, SystemColor::green, [] {}),
                             new QWidget})});
             hover(offHover);
             hover(onHover);
             return box;
         }});
    all.push_back({"row-states", true, [] {
                       auto* hovered = new PanelRow([] {}, rowContent("Linha sob o ponteiro"));
                       // Rows sit closer than other items, 2 apart instead of the default 8.
                       auto* box = vbox({new PanelRow([] {}, rowContent("Linha comum")), hovered}, 2);
                       hover(hovered);
                       return box;
                   }});
    all.push_back({"link-states", true, [] {
                       auto* hovered = new PanelLinkButton("Passando", QString("gearshape"), [] {});
                       auto* box =
                           hbox({new PanelLinkButton("Ajustes", QString("gearshape"), [] {}), hovered,
                                 new PanelLinkButton("Sem símbolo", std::nullopt, [] {}), new QWidget});
                       hover(hovered);
                       return box;
                   }});
    // Settings kit.
    all.push_back({"badge-sizes", false, [] {
                       return hbox({new ToolBadge("camera.viewfinder", SystemColor::blue, 20),
                                    new ToolBadge("square.on.square", SystemColor::orange, 22),
                                    new ToolBadge("globe", SystemColor::indigo, 48),
                                    new ToolBadge("cup.and.saucer.fill", SystemColor::brown, 48),
                                    new QWidget});
                   }});
    all.push_back({"header-switch-on", false, [] {
                       // Static, because the binding's functions are used after this builder has
                       // returned, when a plain local would be gone. The lambdas can also use it
                       // without capturing it.
                       static bool on = true;
                       return new SettingsHeader("Vistrel", "Capturas de tela com editor, varal e gravação.",
                                                 Binding<bool>{[] { return on; }, [](bool v) { on = v; }},
                                                 new ToolBadge("camera.viewfinder", SystemColor::blue, 48));
                   }});
    all.push_back({"header-switch-off", false, [] {
                       // A separate variable from the one in the case above, so the two headers
                       // cannot change each other.
                       static bool on = false;
                       return new SettingsHeader("Ambrix", "Histórico de cópias.",
                                                 Binding<bool>{[] { return on; }, [](bool v) { on = v; }},
                                                 new ToolBadge("square.on.square", SystemColor::orange, 48));
                   }});
    all.push_back(
        {"header-no-switch-long-subtitle", false, [] {
             // Without a binding the header has no switch. The subtitle is long enough to need
             // shortening.
             return new SettingsHeader(
                 "Geral",
                 "Um subtítulo bem longo que ocupa mais de duas linhas para mostrar que o texto é cortado "
                 "depois da segunda linha, com reticências no fim, sem empurrar o resto da página.",
                 std::nullopt, new ToolBadge("gearshape.fill", SystemColor::gray, 48));
         }});
    all.push_back(
        {"settings-labels", false, [] {
             // From the title alone up to a title with symbol and wrapped explanation, so the
             // alignment of the three can be compared.
             return vbox(
                 {new SettingsLabel("Só o título", std::nullopt, std::nullopt, SystemColor::blue),
                  new SettingsLabel("Com símbolo", std::nullopt, QString("keyboard"), SystemColor::blue),
                  new SettingsLabel("Com símbolo e explicação",
                                    QString("Uma explicação que pode ocupar várias linhas quando o "
                                            "texto é longo demais para a largura da linha."),
                                    QString("display"), SystemColor::teal)});
         }});
    all.push_back({"permission-rows", false, [] {
                       // The first two rows stand for system permissions, which main sets to one
                       // granted and one refused. The third brings its own texts and asks its own
                       // function, which here answers true.
                       return vbox(
                           {new PermissionRow(SystemPermission::accessibility, std::nullopt),
                            new PermissionRow(SystemPermission::screenRecording, std::nullopt),
                            new PermissionRow(
                                "Controlar o gerenciador de arquivos", "Para criar arquivos na pasta aberta.",
                                "Permitir…", [] { return true; }, [] {})},
                           12);
                   }});
    return all;
}

// Puts a case on its backdrop. The 12 point margins on both sides account for the added 24, so the
// content gets exactly the panel or settings width. The result has no parent: the caller deletes
// it or puts it into a layout.
QWidget* frame(const Case& c) {
    auto* backdrop = new Backdrop(c.panel);
    auto* layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(c.build());
    backdrop->setFixedWidth((c.panel ? kPanelWidth : kSettingsWidth) + 24);
    return backdrop;
}

// Not adjustSize(): it would squeeze a picture taller than the screen. Wrapped text needs the
// height for the width it really gets.
void fit(QWidget* widget) {
    // For a backdrop the minimum and maximum width are the same, so a panel case comes out 324
    // wide whatever its hint says. The sheet has no fixed width and keeps its hint.
    const QSize hint = widget->sizeHint();
    const int width = std::clamp(hint.width(), widget->minimumWidth(), widget->maximumWidth());
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : hint.height();
    // The height never falls below the hint: if the text needs 150 at this width and the hint says
    // 180, the widget becomes 180 high.
    widget->resize(width, std::max(height, hint.height()));
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Twice the density, so that the pictures show detail.
    if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kit-gallery");
    QDir().mkpath(out);

    QTemporaryDir home;
    auto sim = platform::sim::SimPlatform::install(home.path());
    // One permission granted and one not, to show both rows.
    sim.permissions->setAccessibilityTrusted(true);
    sim.permissions->setScreenCaptureAllowed(false);

    QTextStream log(stdout);
    for (const bool dark : {false, true}) {
        // Set before any widget of this pass is built, since the builders run inside the loop
        // below.
        sim.appInfo->dark = dark;
        const QString appearance = dark ? "dark" : "light";

        // Collects a second copy of every case while the loop writes the single pictures. It has
        // no parent, so it is deleted by hand after its grab.
        auto* sheet = new QWidget;
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setSpacing(4);
        // The loop keeps the returned list alive until it ends, so the reference to each case
        // stays valid.
        for (const Case& c : cases()) {
            QWidget* single = frame(c);
            // The size is settled before the widget is shown and grabbed, because the grab takes
            // the widget at its current size.
            fit(single);
            single->show();
            const QString file = QString("%1/%2-%3.png").arg(out, appearance, c.name);
            single->grab().save(file);
            log << file << "\n";
            delete single;

            auto* caption = new QLabel(c.name);
            sheetLayout->addWidget(caption);
            // Built anew, as the single one is already deleted. Without the left alignment the 324
            // wide panel cases would be centred in the space made by the 504 wide settings cases.
            sheetLayout->addWidget(frame(c), 0, Qt::AlignLeft);
        }
        // Done after the last case is in, so the hint covers all rows.
        fit(sheet);
        sheet->show();
        sheet->grab().save(QString("%1/%2-sheet.png").arg(out, appearance));
        delete sheet;
    }
    // All backdrops and both sheets are deleted by now, so no widget is left that could still ask
    // for a service.
    platform::Services::clear();
    return 0;
}
