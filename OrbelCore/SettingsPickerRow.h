#pragma once

#include "Binding.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

namespace orbel {

class SettingsLabel;

// A settings row with a `SettingsLabel` at the leading side and a pop-up picker of options at
// the trailing side; the binding holds the index of the chosen option.
class SettingsPickerRow : public QWidget {
    Q_OBJECT
public:
    // The row takes ownership of `label`.
    SettingsPickerRow(SettingsLabel* label, const QStringList& options, Binding<int> selection,
                      QWidget* parent = nullptr);

    SettingsLabel* label() const { return m_label; }
    QComboBox* picker() const { return m_picker; }

    // Shows the bound choice again without reporting it as a change.
    void refresh();

private:
    SettingsLabel* m_label;
    QComboBox* m_picker;
    Binding<int> m_selection;
};

} // namespace orbel
