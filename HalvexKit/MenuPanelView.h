#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QToolButton;
class QVBoxLayout;

namespace orbel {
class KitLabel;
}

namespace orbel::halvex {

class VolumeMonitor;
class Preferences;
struct VolumeInfo;

// The disk tool's popover: every volume with its used share and bar (a click on a row shows that
// volume in the status item), a refresh button, the two alert settings and a link to the page.
class MenuPanelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;

    MenuPanelView(VolumeMonitor& monitor, Preferences& prefs, std::function<void()> onOpenSettings,
                  QWidget* parent = nullptr);

    QToolButton* refreshButton() const { return m_refresh; }
    QCheckBox* alertsToggle() const { return m_alerts; }
    // The volume rows in order, each a widget whose tool tip tells whether it is pinned.
    QList<QWidget*> rows() const;

private:
    void rebuildRows();
    void refreshFooter();
    QWidget* makeRow(const VolumeInfo& volume);

    VolumeMonitor& m_monitor;
    Preferences& m_prefs;
    QVBoxLayout* m_rows;
    QToolButton* m_refresh;
    QCheckBox* m_alerts;
    KitLabel* m_updated;
};

} // namespace orbel::halvex
