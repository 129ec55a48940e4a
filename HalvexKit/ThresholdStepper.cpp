/*
 * Lets the user move the warning threshold with two buttons. A click only writes to Preferences;
 * the label and buttons follow through its changed signal and refresh(), so a change made
 * elsewhere shows up the same way.
 */
#include "ThresholdStepper.h"

#include "OrbelCore/KitLabel.h"
#include "Preferences.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

namespace orbel::halvex {

QString thresholdText(double threshold) {
    // The cast cuts off decimals: 19.9 reads "19%".
    return QString("%1% livre").arg(qint64(threshold));
}

ThresholdStepper::ThresholdStepper(Preferences& prefs, LabelText labelText, const QFont& font,
                                   QWidget* parent)
    : QWidget(parent), m_prefs(prefs), m_labelText(std::move(labelText)),
      m_label(new KitLabel(QString(), font, KitLabel::Style::secondary)), m_down(new QToolButton),
      m_up(new QToolButton) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_label, 1);
    m_down->setText("−");
    m_down->setToolTip("Menos");
    m_up->setText("+");
    m_up->setToolTip("Mais");
    row->addWidget(m_down);
    row->addWidget(m_up);
    connect(m_down, &QToolButton::clicked, this, [this] { step(-kStep); });
    connect(m_up, &QToolButton::clicked, this, [this] { step(kStep); });
    connect(&m_prefs, &Preferences::changed, this, &ThresholdStepper::refresh);
    refresh();
}

void ThresholdStepper::step(double delta) {
    // With limits of 5 and 50, a plus step from 48 asks for 53 and stores 50.
    m_prefs.setWarningThreshold(std::clamp(m_prefs.warningThreshold() + delta, Preferences::kMinimumThreshold,
                                           Preferences::kMaximumThreshold));
}

void ThresholdStepper::refresh() {
    const double threshold = m_prefs.warningThreshold();
    m_label->setText(m_labelText(threshold));
    // At a limit the button that could go no further is disabled, since its step would be clamped
    // back to the same value.
    m_down->setEnabled(threshold > Preferences::kMinimumThreshold);
    m_up->setEnabled(threshold < Preferences::kMaximumThreshold);
}

} // namespace orbel::halvex
