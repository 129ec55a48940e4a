/*
 * Draws the keep-awake block from the model and sends clicks straight back to it. No widget is
 * updated in place: a click changes the model, the model emits changed(), and rebuild() replaces
 * the whole section with one made from the new state. The helpers therefore only read the state
 * once, while building.
 */
#include "AwakePanelView.h"

#include "AwakeModel.h"
#include "AwakeTexts.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orbel::awake {

namespace {

constexpr int kSymbolSize = 18;
constexpr int kSymbolFrame = 26;

// Read from the palette on each call, so a changed highlight colour shows from the next rebuild
// on.
Tint accent() {
    return Tint(QApplication::palette().color(QPalette::Highlight));
}

QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

AwakePanelView::AwakePanelView(ToolInfo info, AwakeModel& model, QWidget* parent)
    : QWidget(parent), m_info(std::move(info)), m_model(model), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_model, &AwakeModel::changed, this, &AwakePanelView::rebuild);
    // The signal only covers later changes, so the first section is built here.
    rebuild();
}

void AwakePanelView::rebuild() {
    if (m_section) {
        // The chip or switch that made this change may still be running: it goes later.
        m_section->hide();
        // Taken out of this widget at once, so the old section leaves the layout before the new
        // one is added, although its deletion waits for the event loop.
        m_section->setParent(nullptr);
        m_section->deleteLater();
    }
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(makeStateRow());
    rows->addWidget(makeChoiceRow());
    m_section = new PanelSection(m_info.name, m_info.symbol, m_info.tint, makeAccessory(), content, this);
    m_layout->addWidget(m_section);
}

// The hand state wins over automatic reasons. An open-ended period has no remaining time and falls
// back to "até desligar"; with neither state there is no accessory at all.
QWidget* AwakePanelView::makeAccessory() {
    QString text;
    const QFont font = theme::systemFont(11, QFont::Medium);
    if (m_model.isActive()) {
        text = m_model.remainingShort().value_or("até desligar");
    } else if (!m_model.autoReasons().isEmpty()) {
        text = "automático";
    } else {
        return nullptr;
    }
    auto* label = new KitLabel(text, font, KitLabel::Style::primary);
    label->setTint(m_info.tint);
    return label;
}

QWidget* AwakePanelView::makeStateRow() {
    auto* line = new QWidget;
    QHBoxLayout* layout = row(line, 10);
    const bool awake = m_model.isAwake();
    auto* symbol = new QLabel;
    symbol->setFixedWidth(kSymbolFrame);
    symbol->setAlignment(Qt::AlignCenter);
    // The device pixel ratio is passed along so that the symbol is rendered for this screen's
    // scale.
    symbol->setPixmap(SymbolIcons::pixmap(awake ? "cup.and.saucer.fill" : "moon.zzz.fill", kSymbolSize,
                                          awake ? theme::color(m_info.tint) : theme::secondary(),
                                          devicePixelRatioF()));
    layout->addWidget(symbol);
    auto* status = new KitLabel(m_model.statusLine(), theme::systemFont(12), KitLabel::Style::primary);
    status->setLineLimit(2, false);
    layout->addWidget(status, 1);
    layout->addSpacing(8);
    auto* toggle = new SwitchToggle;
    toggle->setAccessibleName(m_info.name);
    // Set before toggled is connected; otherwise building the row for an active model would call
    // activate() without minutes and wipe out a timed period. It shows the hand state only, so it
    // can be off while the symbol says awake.
    toggle->setChecked(m_model.isActive());
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            m_model.activate(std::nullopt);
        else
            m_model.deactivate();
    });
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    return line;
}

QWidget* AwakePanelView::makeChoiceRow() {
    auto* chips = new QWidget;
    QHBoxLayout* layout = row(chips, 6);
    // An open-ended period has no end to extend, so it gets the starting durations like the off
    // state, and choosing one turns it into a timed period.
    if (m_model.isActive() && m_model.endsAt()) {
        for (int minutes : {15, 30, 60})
            layout->addWidget(new PanelChip("+ " + shortDurationText(minutes), std::nullopt, false, accent(),
                                            [this, minutes] { m_model.extend(minutes); }));
        layout->addWidget(
            new PanelChip("∞", std::nullopt, false, accent(), [this] { m_model.activate(std::nullopt); }));
    } else {
        for (int minutes : {15, 30, 60, 120, 240})
            layout->addWidget(new PanelChip(shortDurationText(minutes), QString("timer"), false, m_info.tint,
                                            [this, minutes] { m_model.activate(minutes); }));
    }
    layout->addStretch();
    return chips;
}

} // namespace orbel::awake
