/*
 * Builds an exclusive row of checkable segments, one for each value of allCases, and reports
 * clicks through picked. The map from tab to button serves both select and the segment accessor,
 * while the button group unchecks the previous segment when another is checked.
 */
#include "TabBar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace orbel::vistrel {

TabBar::TabBar(SettingsTab selected, QWidget* parent) : QWidget(parent) {
    // The title names the control for assistive technology; it is not shown.
    setAccessibleName(QStringLiteral("Parte"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (const SettingsTab tab : allCases<SettingsTab>()) {
        auto* segment = new QToolButton(this);
        segment->setText(title(tab));
        segment->setCheckable(true);
        segment->setChecked(tab == selected);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_group->addButton(segment);
        m_segments[tab] = segment;
        row->addWidget(segment);
        // clicked comes from the user's activation and not from setChecked, so select moves the
        // mark without emitting picked.
        connect(segment, &QToolButton::clicked, this, [this, tab] { emit picked(tab); });
    }
}

void TabBar::select(SettingsTab tab) {
    m_segments.at(tab)->setChecked(true);
}

} // namespace orbel::vistrel
