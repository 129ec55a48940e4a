/*
 * Lays out a form row from a label and a control, and paints a single line of text that gives up
 * its middle when space is short.
 */
#include "LabelledRow.h"

#include "OrbelCore/SettingsLabel.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orbel::vistrel {

namespace {
constexpr int kLabelledRowGap = 12;
constexpr int kElidedMinimumWidth = 60;
} // namespace

LabelledRow::LabelledRow(SettingsLabel* label, QWidget* control, QWidget* parent)
    : QWidget(parent), m_label(label), m_control(control) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLabelledRowGap);
    // The label takes the spare width, which pushes the control to the trailing side.
    row->addWidget(m_label, 1);
    row->addWidget(m_control, 0, Qt::AlignVCenter);
}

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QWidget(parent) {
    setFont(theme::textFont(theme::TextStyle::body));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setText(const QString& text) {
    m_text = text;
    setToolTip(text);
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize MiddleElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().height()};
}

// Smaller than the hint for long texts, so a layout may squeeze the label; paintEvent then elides
// to the actual width.
QSize MiddleElidedLabel::minimumSizeHint() const {
    return {kElidedMinimumWidth, fontMetrics().height()};
}

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::secondary());
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(m_text, Qt::ElideMiddle, width()));
}

} // namespace orbel::vistrel
