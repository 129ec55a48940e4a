/*
 * Shows one permission as a badge, two lines of text and either a granted label or a request
 * button. The constructor queries the state once, and from then on a repeating timer runs check
 * while the row is shown. check compares the answer with m_granted and calls showState only on a
 * change. The request button just runs the action, so its result reaches the row through the same
 * polling.
 */
#include "PermissionRow.h"

#include "KitLabel.h"
#include "Theme.h"
#include "ToolBadge.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace orbel {

namespace {

constexpr int kPermissionSpacing = 10;
constexpr int kPermissionTextSpacing = 2;
constexpr int kPermissionMinimumGap = 12;
constexpr qreal kPermissionBadgeSize = 22;
constexpr double kPollInterval = 1.5;

// A missing detail and an empty one are treated alike: both fall back to the permission's usage
// text.
QString detailFor(SystemPermission permission, const std::optional<QString>& detail) {
    return detail && !detail->isEmpty() ? *detail : permission.usage();
}

} // namespace

// Either callback may be empty: without isGranted the row stays in its not-granted state, and
// without action the button does nothing.
PermissionRow::PermissionRow(const QString& title, const QString& detail, const QString& actionTitle,
                             std::function<bool()> isGranted, std::function<void()> action, QWidget* parent)
    : QWidget(parent), m_isGranted(std::move(isGranted)), m_action(std::move(action)) {
    // The first frame already shows the right state.
    m_granted = m_isGranted && m_isGranted();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPermissionSpacing);

    m_badge = new ToolBadge(QString(), SystemColor::orange, kPermissionBadgeSize, this);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(kPermissionTextSpacing);
    m_title = new KitLabel(title, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary, this);
    m_detail =
        new KitLabel(detail, theme::textFont(theme::TextStyle::caption), KitLabel::Style::secondary, this);
    m_detail->setWraps(true);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    row->addLayout(text, 1);

    row->addSpacerItem(new QSpacerItem(kPermissionMinimumGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // The label and the button both exist for the row's whole life; showState makes exactly one of
    // them visible.
    m_grantedLabel = new KitLabel(QStringLiteral("Permitido"), theme::textFont(theme::TextStyle::callout),
                                  KitLabel::Style::secondary, this);
    row->addWidget(m_grantedLabel, 0, Qt::AlignVCenter);
    m_requestButton = new QPushButton(actionTitle, this);
    connect(m_requestButton, &QPushButton::clicked, this, [this] {
        // The row does not check again by itself; the next tick shows the outcome.
        if (m_action)
            m_action();
    });
    row->addWidget(m_requestButton, 0, Qt::AlignVCenter);

    showState();
}

// Adapts a system permission to the general constructor. The lambdas capture it by value, because
// they outlive this call.
PermissionRow::PermissionRow(SystemPermission permission, const std::optional<QString>& detail,
                             QWidget* parent)
    : PermissionRow(
          permission.title(), detailFor(permission, detail), QStringLiteral("Permitir…"),
          [permission] { return permission.isGranted(); }, [permission] { permission.request(); }, parent) {}

void PermissionRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A poll that is already running is kept, so a repeated show event does not restart it.
    if (m_poll.isActive())
        return;
    // The handle must be stored: it is what hideEvent releases to stop the callbacks, which use
    // this row.
    m_poll = platform::service<platform::Scheduler>().every(platform::Duration(kPollInterval),
                                                            [this] { check(); });
}

void PermissionRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Off screen the row asks nothing.
    m_poll.release();
}

void PermissionRow::check() {
    const bool granted = m_isGranted && m_isGranted();
    // Most ticks find nothing new and leave the widgets untouched.
    if (granted == m_granted)
        return;
    m_granted = granted;
    showState();
}

// Brings all state-dependent widgets in line with m_granted, so it must run after each change to
// that field.
void PermissionRow::showState() {
    m_badge->setSymbol(m_granted ? QStringLiteral("checkmark") : QStringLiteral("exclamationmark"));
    m_badge->setTint(m_granted ? SystemColor::green : SystemColor::orange);
    m_grantedLabel->setVisible(m_granted);
    m_requestButton->setVisible(!m_granted);
}

} // namespace orbel
