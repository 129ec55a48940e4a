/*
 * Shows the tool's section in the panel: a status line with the main switch, chips for the effects
 * and a row for the loupe. Nothing is updated in place: controls write to the model, its `changed`
 * signal runs rebuild(), and the whole section is made anew from the model's current values. A
 * control's own handler can therefore be running while its section is replaced. The loupe row is
 * the exception: it goes to the tool by way of the dismiss callback instead of setting the model.
 */
#include "PresentationPanelView.h"

#include "PresentationModel.h"
#include "PresentationTool.h"

#include "OrbelCore/FlowLayout.h"
#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace orbel::presentation {

namespace {

constexpr int kStatusSymbolSize = 17;
constexpr int kStatusSymbolFrame = 26;
constexpr int kPanelChipGap = 6;

// Installs the layout on `owner`, which then owns it; widgets added to it become children of
// `owner`.
QHBoxLayout* panelLine(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* symbolLabel(const QString& symbol, int size, const QColor& colour, QWidget* owner) {
    auto* label = new QLabel;
    // The pixel ratio comes from `owner`, as the new label has no parent yet and so does not know
    // which screen it will appear on.
    label->setPixmap(SymbolIcons::pixmap(symbol, size, colour, owner->devicePixelRatioF()));
    return label;
}

} // namespace

PresentationPanelView::PresentationPanelView(PresentationTool& tool, PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_model(tool.model()), m_dismiss(std::move(dismiss)),
      m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Connected with `this` as context, so the connection ends with the view, even if the model
    // lives longer.
    connect(&m_model, &PresentationModel::changed, this, &PresentationPanelView::rebuild);
    rebuild();
}

QString PresentationPanelView::effectList(const PresentationModel& model) {
    QStringList words;
    // The shortcuts-only setting just picks the word and is ignored while keys are off. With
    // shortcuts and clicks on, the list reads "atalhos, cliques".
    if (model.showKeys())
        words << (model.onlyShortcuts() ? "atalhos" : "teclas");
    if (model.showClicks())
        words << "cliques";
    if (model.showHalo())
        words << "holofote";
    if (model.hideDesktop())
        words << "área de trabalho limpa";
    return words.isEmpty() ? QString("nada escolhido") : words.join(", ");
}

QString PresentationPanelView::statusText(const PresentationModel& model) {
    // The chosen effects are listed only while active; when off, the text asks the user to switch
    // on instead.
    return model.active() ? "Apresentando: " + effectList(model)
                          : QString("Desligada. Ligue antes de gravar ou apresentar.");
}

QString PresentationPanelView::loupeText(const PresentationModel& model) {
    // An open loupe turns the row into its close button, matching toggleLoupe(), which the row
    // calls in both states.
    if (model.loupeOn())
        return "Fechar a lupa";
    const double zoom = model.zoom();
    // The stored zoom is kept inside 2 to 4 on load; the guard keeps any other number readable.
    const qint64 whole = std::isfinite(zoom) && std::abs(zoom) < double(std::numeric_limits<qint64>::max())
                             ? qint64(std::trunc(zoom))
                             : 0;
    return QString("Lupa %1× que segue o mouse").arg(whole);
}

void PresentationPanelView::rebuild() {
    // Null on the first call, from the constructor.
    if (m_section) {
        // The chip or switch that made this change may still be running: it goes later.
        m_section->hide();
        // Leaving the parent also takes the old section out of m_layout, so the new one takes its
        // place instead of being stacked below it. It is hidden first, since a widget without a
        // parent is a window of its own.
        m_section->setParent(nullptr);
        m_section->deleteLater();
    }
    const ToolInfo info = m_tool.info();
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(makeStatusRow());
    rows->addWidget(makeChipRow());
    rows->addWidget(makeLoupeRow());
    // Stays null when no shortcut is set, and the section is then made without an accessory.
    KitLabel* accessory = nullptr;
    if (const auto& combo = m_model.toggleHotKey())
        accessory = new KitLabel(combo->displayString(), theme::systemFont(11), KitLabel::Style::secondary);
    m_section = new PanelSection(info.name, info.symbol, info.tint, accessory, content, this);
    m_layout->addWidget(m_section);
}

QWidget* PresentationPanelView::makeStatusRow() {
    const ToolInfo info = m_tool.info();
    auto* line = new QWidget;
    QHBoxLayout* layout = panelLine(line, 10);
    const bool active = m_model.active();
    auto* symbol = symbolLabel(active ? "dot.radiowaves.left.and.right" : "person.wave.2", kStatusSymbolSize,
                               active ? theme::color(info.tint) : theme::secondary(), this);
    // A fixed width keeps the text from shifting when the active and idle symbols differ in width.
    symbol->setFixedWidth(kStatusSymbolFrame);
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto* status = new KitLabel(statusText(m_model), theme::systemFont(12), KitLabel::Style::primary);
    status->setLineLimit(2, false);
    // The stretch of 1 gives the spare width to the text and so pushes the switch to the right
    // edge.
    layout->addWidget(status, 1);
    layout->addSpacing(8);
    auto* toggle = new SwitchToggle;
    toggle->setAccessibleName(info.name);
    toggle->setChecked(active);
    // Connected after setChecked(), so setting the initial state does not call the model. A user's
    // click does, and the resulting `changed` replaces this very switch before setActive()
    // returns.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { m_model.setActive(on); });
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return line;
}

QWidget* PresentationPanelView::makeChipRow() {
    const Tint tint = m_tool.info().tint;
    auto* chips = new QWidget;
    // Chips that do not fit beside the others go on to a line of their own, whole.
    auto* layout = new FlowLayout(kPanelChipGap, kPanelChipGap, chips);
    // The chips capture the model through this local reference. That stays valid after the
    // function returns, because the capture refers to the model itself and not to the local name.
    PresentationModel& model = m_model;
    layout->addWidget(new PanelChip("Teclas", QString("keyboard"), model.showKeys(), tint,
                                    [&model] { model.setShowKeys(!model.showKeys()); }));
    layout->addWidget(new PanelChip("Cliques", QString("cursorarrow.click"), model.showClicks(), tint,
                                    [&model] { model.setShowClicks(!model.showClicks()); }));
    layout->addWidget(new PanelChip("Holofote", QString("circle.dashed.inset.filled"), model.showHalo(), tint,
                                    [&model] { model.setShowHalo(!model.showHalo()); }));
    auto* desk = new PanelChip("Área de trabalho", QString("menubar.dock.rectangle"), model.hideDesktop(),
                               tint, [&model] { model.setHideDesktop(!model.hideDesktop()); });
    desk->setToolTip("Esconder os ícones da área de trabalho");
    layout->addWidget(desk);
    return chips;
}

QWidget* PresentationPanelView::makeLoupeRow() {
    const Tint tint = m_tool.info().tint;
    auto* content = new QWidget;
    QHBoxLayout* layout = panelLine(content, 8);
    layout->addWidget(symbolLabel("plus.magnifyingglass", 13, theme::color(tint), this));
    layout->addWidget(new KitLabel(loupeText(m_model), theme::systemFont(12), KitLabel::Style::primary));
    layout->addStretch();
    if (const auto& combo = m_model.loupeHotKey())
        layout->addWidget(
            new KitLabel(combo->displayString(), theme::systemFont(11), KitLabel::Style::secondary));
    return new PanelRow(
        [this] {
            PresentationTool& tool = m_tool;
            // The toggle is handed over as an action, leaving its timing to the dismiss callback.
            // It captures the tool and not `this`, so it can still run after the view is gone.
            m_dismiss([&tool] { tool.toggleLoupe(); });
        },
        content);
}

} // namespace orbel::presentation
