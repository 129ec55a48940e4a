/*
 * Builds and paints the sidebar and its rows, and keeps them in step with two outside sources. A
 * click or an arrow key only writes the new id to the navigation; its selectionChanged signal then
 * leads to showSelection(), which updates every row. On/off changes arrive from the registry and
 * reach a single row by id. The order of m_rows is both the order on screen and the order the
 * arrow keys follow.
 */
#include "SettingsSidebar.h"

#include "SettingsNavigation.h"
#include "TavrinIcon.h"
#include "ToolRegistry.h"
#include "ToolStateBadge.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr qreal kIconSize = 22;
constexpr int kRowInset = 10;
constexpr int kRowPadding = 8;
constexpr int kIconGap = 8;
// Above and below a title of two lines.
constexpr int kTitlePadding = 4;
constexpr qreal kSelectionRadius = 6;

QColor sidebarBackground() {
    return theme::isDarkAppearance() ? QColor(40, 40, 42) : QColor(232, 232, 235);
}
} // namespace

SidebarRow::SidebarRow(const QString& id, const QString& title, QWidget* icon, std::function<void()> select,
                       QWidget* parent)
    : PlainButton(std::move(select), parent), m_id(id), m_icon(icon) {
    setAccessibleName(title);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag the column layout would not ask heightForWidth(), and a wrapped title
    // would not get a taller row.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumHeight(kHeight);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(kRowPadding, 0, kRowPadding, 0);
    line->setSpacing(kIconGap);
    m_icon->setParent(this);
    // The icon and both labels let mouse events through, so a click anywhere on them reaches the
    // row itself.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_title = new KitLabel(title, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary, this);
    // Beside "Desligado" a long name takes a second line rather than losing its end.
    m_title->setWraps(true);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(m_title, 1, Qt::AlignVCenter);
    m_off = new KitLabel("Desligado", theme::textFont(theme::TextStyle::caption), KitLabel::Style::tertiary,
                         this);
    m_off->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_off->hide();
    line->addWidget(m_off, 0, Qt::AlignVCenter);
}

// The ideal sidebar width less the insets on both sides, 240 - 2 * 10 = 220, with the height that
// width needs.
QSize SidebarRow::sizeHint() const {
    const int width = SettingsSidebar::kIdealWidth - 2 * kRowInset;
    return QSize(width, heightForWidth(width));
}

// A layout height of 20 gives 20 + 8 = 28, raised to the minimum of 30; a two-line height of 36
// gives 44.
int SidebarRow::heightForWidth(int width) const {
    return std::max(kHeight, layout()->totalHeightForWidth(width) + 2 * kTitlePadding);
}

void SidebarRow::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Text on the selection is white.
    m_title->setTint(selected ? std::optional<Tint>(QColor(Qt::white)) : std::nullopt);
    m_off->setTint(selected ? std::optional<Tint>(QColor(255, 255, 255, 170)) : std::nullopt);
    update();
}

// The general row's icon is not a state badge, so there only the label would change.
void SidebarRow::setOff(bool off) {
    m_off->setVisible(off);
    if (auto* badge = stateBadge())
        badge->setOn(!off);
}

// Asks isHidden() rather than isVisible(), which is also false while the window itself is not on
// screen.
bool SidebarRow::showsOff() const {
    return !m_off->isHidden();
}

ToolStateBadge* SidebarRow::stateBadge() const {
    return qobject_cast<ToolStateBadge*>(m_icon);
}

// A selected row keeps its blue fill under the pointer; the faint fill is for hovering over an
// unselected one.
void SidebarRow::paintEvent(QPaintEvent*) {
    if (!m_selected && !isHovering())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_selected ? theme::color(SystemColor::blue) : theme::primary(0.06);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kSelectionRadius), fill);
}

SettingsSidebar::SettingsSidebar(ToolRegistry& registry, SettingsNavigation& navigation, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_navigation(navigation) {
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName("Ajustes");

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Keeps keyboard focus off the scroll area, so the arrow keys move the selection instead of
    // scrolling.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kRowInset, 14, kRowInset, 14);
    column->setSpacing(2);

    // Every row must go through here: one that is only in the layout would be missed by row(),
    // showSelection() and the arrow keys.
    auto add = [this, column](SidebarRow* row) {
        m_rows.push_back(row);
        column->addWidget(row);
    };
    add(new SidebarRow(SettingsNavigation::kGeneral, "Geral", new TavrinIcon(kIconSize),
                       [this] { select(SettingsNavigation::kGeneral); }));

    // The heading is not in m_rows, so the arrow keys step from the general row straight to the
    // first tool.
    auto* heading = new QWidget;
    auto* headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(kRowPadding, 12, 0, 4);
    headingLayout->addWidget(
        new KitLabel("Ferramentas", theme::systemFont(11, QFont::DemiBold), KitLabel::Style::secondary));
    column->addWidget(heading);

    for (const auto& tool : m_registry.tools()) {
        const ToolInfo info = tool->info();
        const bool on = m_registry.isEnabled(info.id);
        // The click handler copies the id because info ends with this loop pass.
        auto* row = new SidebarRow(info.id, info.name, new ToolStateBadge(info, kIconSize, on),
                                   [this, id = info.id] { select(id); });
        row->setOff(!on);
        add(row);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    // The sidebar paints its own background under the rows.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll);

    connect(&m_navigation, &SettingsNavigation::selectionChanged, this, [this] { showSelection(); });
    connect(&m_registry, &ToolRegistry::enabledChanged, this, [this](const QString& id, bool on) {
        if (SidebarRow* changed = row(id))
            changed->setOff(!on);
    });
    // The navigation already holds a selection and will not signal it again, so the first
    // highlight is set by hand.
    showSelection();
}

SidebarRow* SettingsSidebar::row(const QString& id) const {
    for (SidebarRow* row : m_rows) {
        if (row->id() == id)
            return row;
    }
    return nullptr;
}

// Taking the focus lets the arrow keys continue from the clicked row.
void SettingsSidebar::select(const QString& id) {
    setFocus(Qt::MouseFocusReason);
    m_navigation.setSelection(id);
}

// No selection, or an id without a row, leaves every row unselected.
void SettingsSidebar::showSelection() {
    const auto& selection = m_navigation.selection();
    for (SidebarRow* row : m_rows)
        row->setSelected(selection && row->id() == *selection);
}

// Up and Down move one row and stop at the ends: with four rows, Down on index 3 gives clamp(4, 0,
// 3) = 3, and setting the same id again signals nothing. Other keys go to the base class.
void SettingsSidebar::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto& selection = m_navigation.selection();
    int index = -1;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (selection && m_rows[i]->id() == *selection)
            index = i;
    }
    // With no matching row, either key picks the first one. The general row is always present, so
    // index 0 exists and the upper bound is not negative.
    const int next = index < 0 ? 0 : std::clamp(index + step, 0, static_cast<int>(m_rows.size()) - 1);
    m_navigation.setSelection(m_rows[next]->id());
}

void SettingsSidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), sidebarBackground());
}

} // namespace orbel
