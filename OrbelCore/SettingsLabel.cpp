/*
 * Builds the leading part of a settings row, a badge beside a title with a detail under it, and
 * joins such a label to its control. An optional that is not given creates no widget, so its
 * pointer stays null.
 */
#include "SettingsLabel.h"

#include "KitLabel.h"
#include "ToolBadge.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kLabelSpacing = 10;
constexpr int kLabelTextSpacing = 2;
constexpr qreal kLabelBadgeSize = 22;
} // namespace

SettingsLabel::SettingsLabel(const QString& title, const std::optional<QString>& detail,
                             const std::optional<QString>& symbol, const Tint& tint, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLabelSpacing);
    // Presence decides, not content: an empty string still makes a badge, and the same goes for
    // `detail`.
    if (symbol) {
        m_badge = new ToolBadge(*symbol, tint, kLabelBadgeSize, this);
        row->addWidget(m_badge, 0, Qt::AlignVCenter);
    }

    auto* text = new QVBoxLayout;
    text->setSpacing(kLabelTextSpacing);
    m_title = new KitLabel(title, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary, this);
    text->addWidget(m_title);
    if (detail) {
        m_detail = new KitLabel(*detail, theme::textFont(theme::TextStyle::caption),
                                KitLabel::Style::secondary, this);
        m_detail->setWraps(true);
        text->addWidget(m_detail);
    }
    // The stretch gives the text the spare width, which the detail wraps in.
    row->addLayout(text, 1);
    // A title alone sits on the badge's centre line. Only then: an aligned layout loses its
    // height for width, and a wrapping detail would be cut.
    if (!m_detail)
        row->setAlignment(text, Qt::AlignVCenter);
}

// The row is made without a parent, so the caller must give it one or delete it. Adding both
// widgets to its layout makes them its children.
QWidget* labelledRow(SettingsLabel* label, QWidget* content) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(label, 1);
    layout->addWidget(content, 0, Qt::AlignVCenter);
    return row;
}

} // namespace orbel
