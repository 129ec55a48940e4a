/*
 * Pairs a label with a combo box whose index is stored through a binding. The user's choice goes
 * out through `set`, and `refresh` brings the stored index back in with signals blocked.
 */
#include "SettingsPickerRow.h"

#include "KitLabel.h"
#include "SettingsLabel.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace orbel {

namespace {
constexpr int kPickerMinimumGap = 12;
} // namespace

SettingsPickerRow::SettingsPickerRow(SettingsLabel* label, const QStringList& options, Binding<int> selection,
                                     QWidget* parent)
    : QWidget(parent), m_label(label), m_selection(std::move(selection)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPickerMinimumGap);
    row->addWidget(m_label, 1);
    m_picker = new QComboBox(this);
    m_picker->addItems(options);
    m_picker->setAccessibleName(m_label->titleLabel()->text());
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_picker, 0, Qt::AlignVCenter);
    // Runs before the connection, as does `addItems`, which selects index 0 and would otherwise
    // report it as a choice.
    refresh();
    // Only the user's choices reach the model; showing the stored one is not a change.
    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is chosen and is not stored.
        if (index >= 0 && m_selection.set)
            m_selection.set(index);
    });
}

void SettingsPickerRow::refresh() {
    if (!m_selection.get)
        return;
    const QSignalBlocker block(m_picker);
    // An index outside the options leaves nothing selected.
    m_picker->setCurrentIndex(m_selection.get());
}

} // namespace orbel
