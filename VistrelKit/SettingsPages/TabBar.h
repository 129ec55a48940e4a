#pragma once

#include "SettingsTab.h"

#include <QWidget>

#include <map>

class QButtonGroup;
class QToolButton;

namespace orbel::vistrel {

// A segmented picker of the settings tabs, one segment per tab, stretched to the full width.
class TabBar : public QWidget {
    Q_OBJECT
public:
    explicit TabBar(SettingsTab selected, QWidget* parent = nullptr);

    void select(SettingsTab tab);
    QToolButton* segment(SettingsTab tab) const { return m_segments.at(tab); }

signals:
    // The user picked a tab.
    void picked(orbel::vistrel::SettingsTab tab);

private:
    std::map<SettingsTab, QToolButton*> m_segments;
    QButtonGroup* m_group;
};

} // namespace orbel::vistrel
