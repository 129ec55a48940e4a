/*
 * Pairs a label with a switch bound to a value. A flip writes to the model and `refresh` then
 * reads it back; the same reading runs at construction and on each show.
 */
#include "SettingsSwitchRow.h"

#include "KitLabel.h"
#include "SettingsLabel.h"
#include "SwitchToggle.h"

#include <QHBoxLayout>

namespace orbel {

namespace {
constexpr int kSwitchMinimumGap = 12;
} // namespace

SettingsSwitchRow::SettingsSwitchRow(SettingsLabel* label, Binding<bool> value, QWidget* parent)
    : QWidget(parent), m_label(label), m_value(std::move(value)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSwitchMinimumGap);
    row->addWidget(m_label, 1);
    m_toggle = new SwitchToggle(this);
    m_toggle->setAccessibleName(m_label->titleLabel()->text());
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
    connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) {
        // With a getter, a value the model already has is not written again.
        if (m_value.set && (!m_value.get || m_value.get() != on))
            m_value.set(on);
        // Show what the model kept, in case it refused the change.
        refresh();
    });
    refresh();
}

void SettingsSwitchRow::refresh() {
    if (!m_value.get)
        return;
    // Keeps `setChecked` from starting the `toggled` handler, which calls `refresh` itself.
    const QSignalBlocker block(m_toggle);
    m_toggle->setChecked(m_value.get());
    m_toggle->update();
}

void SettingsSwitchRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

} // namespace orbel
