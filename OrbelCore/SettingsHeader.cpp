/*
 * Lays out an icon, a title, a subtitle and an optional switch, and keeps the switch in step with
 * a bound value. A flip by the user goes to the binding's `set`, and `refresh` then reads `get`
 * back, so the switch ends up showing what the model holds. Without a binding there is no switch
 * and `refresh` does nothing.
 */
#include "SettingsHeader.h"

#include "KitLabel.h"
#include "SwitchToggle.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kHeaderSpacing = 14;
constexpr int kIconSide = 48;
constexpr int kHeaderTextSpacing = 3;
constexpr int kHeaderMinimumGap = 12;
constexpr int kHeaderVerticalPadding = 4;
constexpr int kSubtitleLines = 2;
} // namespace

SettingsHeader::SettingsHeader(const QString& title, const QString& subtitle,
                               std::optional<Binding<bool>> isOn, QWidget* icon, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_isOn(std::move(isOn)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, kHeaderVerticalPadding, 0, kHeaderVerticalPadding);
    row->setSpacing(kHeaderSpacing);

    auto* iconFrame = new QWidget(this);
    // The square is kept even without an icon, so the title starts at the same place either way.
    iconFrame->setFixedSize(kIconSide, kIconSide);
    auto* iconLayout = new QHBoxLayout(iconFrame);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    if (m_icon)
        iconLayout->addWidget(m_icon, 0, Qt::AlignCenter);
    row->addWidget(iconFrame, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(kHeaderTextSpacing);
    QFont titleFont = theme::textFont(theme::TextStyle::title3);
    titleFont.setWeight(QFont::DemiBold);
    m_title = new KitLabel(title, titleFont, KitLabel::Style::primary, this);
    m_subtitle =
        new KitLabel(subtitle, theme::textFont(theme::TextStyle::callout), KitLabel::Style::secondary, this);
    // Two lines are always reserved so that headers line up from page to page.
    m_subtitle->setLineLimit(kSubtitleLines, true);
    text->addWidget(m_title);
    text->addWidget(m_subtitle);
    row->addLayout(text, 0);
    row->setAlignment(text, Qt::AlignVCenter);

    // Takes the spare width, which pushes the switch to the trailing edge.
    row->addSpacerItem(
        new QSpacerItem(kHeaderMinimumGap, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));

    if (m_isOn) {
        m_toggle = new SwitchToggle(this);
        // The title stays the switch's accessible name while its visible label is hidden.
        m_toggle->setAccessibleName(title);
        connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) {
            // With a getter, only a value that differs from the model's is written. If the model
            // is off and refuses to turn on, `get` still returns off and the switch flips back.
            if (m_isOn && m_isOn->set && (!m_isOn->get || m_isOn->get() != on))
                m_isOn->set(on);
            // Show what the model kept, in case it refused the change.
            refresh();
        });
        row->addWidget(m_toggle, 0, Qt::AlignVCenter);
        refresh();
    }
}

void SettingsHeader::refresh() {
    if (!m_toggle || !m_isOn || !m_isOn->get)
        return;
    // Without this, `setChecked` would emit `toggled` and run the handler above again.
    const QSignalBlocker block(m_toggle);
    m_toggle->setChecked(m_isOn->get());
    m_toggle->update();
}

// The model may have changed while the page was hidden.
void SettingsHeader::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

} // namespace orbel
