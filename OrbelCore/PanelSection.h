#pragma once

#include "PanelSectionControl.h"
#include "PlainButton.h"
#include "Theme.h"

#include "Platform/Handle.h"

#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace orbel {

class PanelSectionTitle;

// The titled, collapsible frame of one tool's block in the drop-down panel. Collapsing,
// removing and opening the tool's settings go through the PanelSectionControl the panel set
// around the block; without one the section is a plain titled frame.
class PanelSection : public QWidget {
    Q_OBJECT
public:
    // The section takes ownership of `accessory` and `content`; either may be null.
    PanelSection(const QString& title, const QString& symbol, const Tint& tint, QWidget* accessory,
                 QWidget* content, QWidget* parent = nullptr);
    ~PanelSection() override;

    const QString& title() const { return m_title; }
    // The title as the header draws it now: cut with an ellipsis when it does not fit.
    QString shownTitle() const;
    QWidget* accessory() const { return m_accessory; }
    QWidget* content() const { return m_content; }
    const std::optional<PanelSectionControl>& control() const { return m_control; }
    bool isCollapsed() const { return m_control && m_control->isCollapsed; }

    // The header's title, badge and chevron; a button only while a control is present.
    PlainButton* titleButton() const;
    bool showsChevron() const { return m_control.has_value(); }
    // Degrees: 0 points down (expanded), -90 points right (collapsed); animated between the two.
    qreal chevronAngle() const { return m_chevronAngle; }

    // The section's context menu, or null when there is no control (no menu opens then).
    std::unique_ptr<QMenu> makeContextMenu();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void readControl(bool animate);
    void animateChevron(qreal target);
    void setChevronAngle(qreal angle);

    QString m_title;
    PanelSectionTitle* m_titleButton = nullptr;
    QWidget* m_accessory = nullptr;
    QWidget* m_content = nullptr;
    std::optional<PanelSectionControl> m_control;
    qreal m_chevronAngle = 0;
    qreal m_animationFrom = 0;
    qreal m_animationTo = 0;
    double m_animationStart = 0;
    platform::Handle m_animation;
};

} // namespace orbel
