#pragma once

#include <QWidget>

namespace orbel {
class SettingsLabel;
class SwitchToggle;
} // namespace orbel

namespace orbel::newfile {

// The settings row that switches the file manager's "Novo arquivo ›" menu on and off; only a
// label where this file manager cannot load it.
class FinderMenuRow : public QWidget {
    Q_OBJECT
public:
    static const QString kTitle;
    static const QString kUnavailable;
    static const QString kOn;
    static const QString kOff;

    explicit FinderMenuRow(QWidget* parent = nullptr);

    SettingsLabel* label() const { return m_label; }
    // Null where the extension cannot be loaded.
    SwitchToggle* toggle() const { return m_toggle; }

protected:
    // The switch shows what is installed now, whoever changed it.
    void showEvent(QShowEvent* event) override;

private:
    void showState(bool enabled);

    SettingsLabel* m_label = nullptr;
    SwitchToggle* m_toggle = nullptr;
};

} // namespace orbel::newfile
