/*
 * Lays out checkable buttons edge to edge in an exclusive group that uses each segment's index as
 * its id. The group holds the selection, so no separate copy can fall out of step.
 */
#include "SegmentedPicker.h"

#include <QButtonGroup>
#include <QPushButton>

namespace orbel::vistrel {

SegmentedPicker::SegmentedPicker(const QStringList& segments, int width, std::function<void(int)> chosen,
                                 QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_chosen(std::move(chosen)) {
    setFixedWidth(width);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < segments.size(); ++i) {
        auto* button = new QPushButton(segments[i], this);
        button->setCheckable(true);
        // Keeps a click from taking keyboard focus away from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(button, i);
        row->addWidget(button);
    }
    // idClicked follows clicks, not setChecked, so setCurrent stays silent. Clicking the segment
    // already checked reports it again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_chosen)
            m_chosen(id);
    });
}

// An index without a segment is ignored and the selection stays.
void SegmentedPicker::setCurrent(int index) {
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

// Gives -1 until a segment is checked, as the constructor checks none.
int SegmentedPicker::current() const {
    return m_group->checkedId();
}

QPushButton* SegmentedPicker::segment(int index) const {
    return qobject_cast<QPushButton*>(m_group->button(index));
}

} // namespace orbel::vistrel
