/*
 * Turns the whole-number positions of a QSlider into values in points and reports them to an
 * owner. Input goes from the slider through moved to the owner's callbacks; the owner answers with
 * setValue, which alone updates m_value, the label and the handle. Any of the three callbacks may
 * be empty.
 */
#include "LabeledSlider.h"

#include "OrbelCore/Theme.h"

#include <QLabel>
#include <QSlider>

#include <cmath>

namespace orbel::vistrel {

namespace {
// Steps per point: the slider moves continuously, values are rounded when stored.
constexpr int kSliderResolution = 10;
} // namespace

LabeledSlider::LabeledSlider(const QString& title, double minimum, double maximum, Actions actions,
                             QWidget* parent)
    : QWidget(parent), m_minimum(minimum), m_maximum(maximum), m_value(minimum),
      m_actions(std::move(actions)), m_valueLabel(new QLabel(this)),
      m_slider(new QSlider(Qt::Horizontal, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setFont(theme::textFont(theme::TextStyle::callout));
    m_valueLabel->setFont(theme::textFont(theme::TextStyle::callout));
    QPalette palette = m_valueLabel->palette();
    palette.setColor(QPalette::WindowText, theme::secondary());
    m_valueLabel->setPalette(palette);
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    titleRow->addWidget(m_valueLabel);
    column->addLayout(titleRow);
    column->addWidget(m_slider);

    // A range from 8 to 48 gives positions 0 to 400, each a tenth of a point.
    m_slider->setRange(0, static_cast<int>(std::lround((maximum - minimum) * kSliderResolution)));
    m_slider->setTracking(true);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (m_actions.began)
            m_actions.began();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_actions.ended)
            m_actions.ended();
    });
    connect(m_slider, &QSlider::valueChanged, this, &LabeledSlider::moved);
    // Fills in the label without calling the owner, because setValue blocks the slider's signals.
    setValue(minimum);
}

// With a minimum of 8, position 125 is 8 + 12.5 = 20.5.
double LabeledSlider::positionValue(int position) const {
    return m_minimum + static_cast<double>(position) / kSliderResolution;
}

// Neighbouring positions round to the same value: 20.1 and 20.4 both report 20.
void LabeledSlider::moved(int position) {
    const double stored = std::round(positionValue(position));
    // In a drag, the press has already sent began and the release will send ended. A move without
    // the handle held down has neither, so the pair is sent here around the one change.
    const bool dragging = m_slider->isSliderDown();
    if (!dragging && m_actions.began)
        m_actions.began();
    if (m_actions.changed)
        m_actions.changed(stored);
    if (!dragging && m_actions.ended)
        m_actions.ended();
}

void LabeledSlider::setValue(double value) {
    m_value = value;
    m_valueLabel->setText(valueText());
    // The label is already up to date. Moving the handle to the rounded value in mid-drag would
    // pull it away from the pointer.
    if (m_slider->isSliderDown())
        return;
    // Without the blocker, valueChanged would run moved and hand the owner its own value back as a
    // new edit.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(static_cast<int>(
        std::lround((std::clamp(value, m_minimum, m_maximum) - m_minimum) * kSliderResolution)));
}

QString LabeledSlider::valueText() const {
    // The fraction is dropped, not rounded.
    return QStringLiteral("%1 pt").arg(static_cast<long long>(std::trunc(m_value)));
}

} // namespace orbel::vistrel
