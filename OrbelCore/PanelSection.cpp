/*
 * Draws a panel block with a header and optional content, and folds it on orders from the
 * enclosing panel. State flows one way: a click on the title calls the control's callback, the
 * panel answers with a change event, and readControl then applies the new control to the content,
 * tooltip and chevron. The title button reads its text and chevron angle back from the section
 * while measuring and painting. The header's own layout decides whether title and accessory share
 * a row.
 */
#include "PanelSection.h"

#include "Platform/TextBounds.h"

#include "ToolBadge.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel {

namespace {

constexpr qreal kPadding = 10;
constexpr qreal kSectionSpacing = 8;
constexpr qreal kSectionCornerRadius = 12;
constexpr qreal kBackgroundOpacity = 0.055;
constexpr int kHeaderHeight = 22;
constexpr qreal kSectionBadgeSize = 20;
constexpr qreal kSectionTitleFontSize = 13;
constexpr qreal kChevronSize = 9;
constexpr qreal kMinimumTrailingSpace = 8;
// A quarter turn anticlockwise, which makes the downward chevron point right.
constexpr qreal kCollapsedAngle = -90;
constexpr double kChevronDuration = 0.15;
constexpr double kAnimationFrame = 1.0 / 60.0;

} // namespace

// The header: the title, and the accessory at the trailing end of the same row while both fit
// whole; where the title fits whole only alone, the accessory goes on a row of its own under it.
class PanelSectionHeaderLayout : public QLayout {
public:
    explicit PanelSectionHeaderLayout(QWidget* parent) : QLayout(parent) {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(int(kSectionSpacing));
    }
    // Deletes the layout items only; the widgets belong to the header widget they were added to.
    ~PanelSectionHeaderLayout() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    // Called once, from the section's constructor. addChildWidget makes both widgets children of
    // the header; a null accessory leaves the second slot empty.
    void setItems(QWidget* title, QWidget* accessory) {
        addChildWidget(title);
        m_title = new QWidgetItem(title);
        if (accessory) {
            addChildWidget(accessory);
            m_accessory = new QWidgetItem(accessory);
        }
        invalidate();
    }

    // The two slots are filled by setItems alone. The item is owned by the layout once passed
    // here, so it is deleted and not leaked.
    void addItem(QLayoutItem* item) override { delete item; }
    int count() const override { return (m_title ? 1 : 0) + (m_accessory ? 1 : 0); }
    // Indexes have no gap: once the title is taken, the accessory moves to index 0. Qt walks a
    // layout until it gets null, and so does the destructor's loop.
    QLayoutItem* itemAt(int index) const override {
        if (index == 0)
            return m_title ? m_title : m_accessory;
        return index == 1 && m_title ? m_accessory : nullptr;
    }
    QLayoutItem* takeAt(int index) override {
        QLayoutItem* item = itemAt(index);
        if (item == m_title)
            m_title = nullptr;
        else if (item == m_accessory)
            m_accessory = nullptr;
        return item;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    // The hint always describes the single row, and fitsOneRow compares against it.
    QSize sizeHint() const override {
        int width = m_title ? m_title->sizeHint().width() : 0;
        if (m_accessory)
            width += spacing() + m_accessory->sizeHint().width();
        return QSize(width, kHeaderHeight);
    }
    // The wider of the two, not their sum, because the accessory can move under the title.
    QSize minimumSize() const override {
        int width = m_title ? m_title->minimumSize().width() : 0;
        if (m_accessory)
            width = std::max(width, m_accessory->minimumSize().width());
        return QSize(width, kHeaderHeight);
    }
    bool hasHeightForWidth() const override { return m_accessory != nullptr; }
    int heightForWidth(int width) const override {
        if (fitsOneRow(width))
            return kHeaderHeight;
        // With an accessory 24 high, the two rows take 22 + 8 + 24 = 54.
        return kHeaderHeight + spacing() + accessoryHeight();
    }

    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        if (!m_title)
            return;
        if (!m_accessory) {
            m_title->setGeometry(QRect(rect.x(), rect.y(), rect.width(), kHeaderHeight));
            return;
        }
        // An accessory wider than the header is narrowed to it, so it does not stick out on the
        // leading side.
        const QSize accessory = m_accessory->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        if (fitsOneRow(rect.width())) {
            const int titleWidth = rect.width() - spacing() - accessory.width();
            m_title->setGeometry(QRect(rect.x(), rect.y(), titleWidth, kHeaderHeight));
            // QRect::right() is x + width - 1, hence the + 1. In a header 200 wide, a 60 wide
            // accessory starts at 140, and the title ends at 132, one spacing before it.
            m_accessory->setGeometry(QRect(rect.right() + 1 - accessory.width(),
                                           rect.y() + (kHeaderHeight - accessory.height()) / 2,
                                           accessory.width(), accessory.height()));
            return;
        }
        m_title->setGeometry(QRect(rect.x(), rect.y(), rect.width(), kHeaderHeight));
        m_accessory->setGeometry(QRect(rect.right() + 1 - accessory.width(),
                                       rect.y() + kHeaderHeight + spacing(), accessory.width(),
                                       accessory.height()));
    }

private:
    // A title too long for the whole width is cut anyway: then the accessory keeps its place.
    bool fitsOneRow(int width) const {
        // Say the title wants 150 and the accessory 60, so the hint is 218. At 220 they share a
        // row; at 200 the accessory goes below; at 140 the title would not fit even alone, so they
        // share a row and the title is cut to 72. heightForWidth and setGeometry must both ask
        // here, or the height reserved would not match the placing.
        return !m_accessory || sizeHint().width() <= width || m_title->sizeHint().width() > width;
    }
    int accessoryHeight() const { return m_accessory ? m_accessory->sizeHint().height() : 0; }

    QLayoutItem* m_title = nullptr;
    QLayoutItem* m_accessory = nullptr;
};

// The header's label: badge, title, chevron and the flexible space after them, all clickable.
class PanelSectionTitle : public PlainButton {
public:
    // The title text is not copied but read from the section, which must therefore have set its
    // own title before making this button.
    PanelSectionTitle(PanelSection* section, QString symbol, Tint tint, std::function<void()> action)
        : PlainButton(std::move(action), section), m_section(section), m_symbol(std::move(symbol)),
          m_tint(tint) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The chevron's colour depends on hovering, so each change needs a repaint.
        connect(this, &PlainButton::hoveringChanged, this, [this] { update(); });
    }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(titleFont());
        // A text 80 wide gives 20 + 8 + 80 + 8 + 9 + 8 + 8 = 141 with the chevron and 124 without
        // it.
        qreal width = kSectionBadgeSize + kSectionSpacing + metrics.horizontalAdvance(m_section->title());
        if (m_section->showsChevron())
            width += kSectionSpacing + kChevronSize;
        width += kSectionSpacing + kMinimumTrailingSpace;
        return QSize(qCeil(width), kHeaderHeight);
    }

    QSize minimumSizeHint() const override {
        const QFontMetricsF metrics(titleFont());
        // Measured with a lone ellipsis, so a layout may squeeze the title and shownText then cuts
        // it.
        qreal width = kSectionBadgeSize + kSectionSpacing + metrics.horizontalAdvance(QStringLiteral("…"));
        if (m_section->showsChevron())
            width += kSectionSpacing + kChevronSize;
        return QSize(qCeil(width + kSectionSpacing + kMinimumTrailingSpace), kHeaderHeight);
    }

    // The title as drawn at the header's width: cut with an ellipsis when it does not fit.
    QString shownText() const {
        // The reverse of sizeHint: at 141 wide, 97 remain, and the chevron's 17 leave exactly the
        // 80 the text needs.
        qreal available =
            width() - kSectionBadgeSize - kSectionSpacing - kSectionSpacing - kMinimumTrailingSpace;
        if (m_section->showsChevron())
            available -= kSectionSpacing + kChevronSize;
        return QFontMetricsF(titleFont())
            .elidedText(m_section->title(), Qt::ElideRight, std::max<qreal>(0, available));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal midY = height() / 2.0;
        ToolBadge::paint(painter,
                         QRectF(0, midY - kSectionBadgeSize / 2, kSectionBadgeSize, kSectionBadgeSize),
                         m_symbol, m_tint);

        const QFont font = titleFont();
        const QFontMetricsF metrics(font);
        const qreal titleX = kSectionBadgeSize + kSectionSpacing;
        const QString text = shownText();
        // Measured on the cut text, because the chevron follows what is drawn and not the full
        // title.
        const qreal textWidth = metrics.horizontalAdvance(text);
        painter.setFont(font);
        painter.setPen(theme::primary());
        painter.drawText(QRectF(titleX, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text);

        if (m_section->showsChevron()) {
            const QPointF center(titleX + textWidth + kSectionSpacing + kChevronSize / 2, midY);
            // Moving the origin to the chevron's centre makes it turn in place. This is the last
            // thing painted, so the painter is not restored.
            painter.translate(center);
            painter.rotate(m_section->chevronAngle());
            theme::paintSymbol(painter, QStringLiteral("chevron.down"), QPointF(0, 0), kChevronSize,
                               isHovering() ? theme::secondary() : theme::tertiary());
        }
    }

private:
    static QFont titleFont() { return theme::systemFont(kSectionTitleFontSize, QFont::DemiBold); }

    PanelSection* m_section;
    QString m_symbol;
    Tint m_tint;
};

PanelSection::PanelSection(const QString& title, const QString& symbol, const Tint& tint, QWidget* accessory,
                           QWidget* content, QWidget* parent)
    : QWidget(parent), m_title(platform::boundedText(title)), m_accessory(accessory), m_content(content) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSectionSpacing);

    auto* header = new QWidget(this);
    auto* row = new PanelSectionHeaderLayout(header);
    m_titleButton = new PanelSectionTitle(this, symbol, tint, [this] {
        // The section never flips itself: the panel answers with a new control.
        if (m_control && m_control->toggleCollapsed)
            m_control->toggleCollapsed();
    });
    row->setItems(m_titleButton, m_accessory);
    stack->addWidget(header);
    if (m_content)
        stack->addWidget(m_content);

    // Comes last because readControl uses the title button without a null check. The first state
    // is applied at once, with no animation.
    readControl(false);
}

QString PanelSection::shownTitle() const {
    return m_titleButton ? m_titleButton->shownText() : m_title;
}

PanelSection::~PanelSection() = default;

PlainButton* PanelSection::titleButton() const {
    return m_titleButton;
}

// Fetches the control afresh and reapplies all that depends on it, so it can be called again at
// any time after construction. Without a control the title is not interactive and has no tooltip.
void PanelSection::readControl(bool animate) {
    m_control = panelSectionControl(this);
    const bool collapsed = isCollapsed();
    if (m_content)
        m_content->setVisible(!collapsed);

    m_titleButton->setInteractive(m_control.has_value());
    if (m_control)
        m_titleButton->setToolTip((collapsed ? QStringLiteral("Expandir ") : QStringLiteral("Recolher ")) +
                                  m_title);
    else
        m_titleButton->setToolTip(QString());

    const qreal target = collapsed ? kCollapsedAngle : 0;
    // A turn is animated only on a visible section with a new target. Otherwise the angle jumps,
    // unless a running animation already heads for the same target: a Show event in the middle of
    // a fold lets it finish.
    if (animate && isVisible() && target != m_animationTo)
        animateChevron(target);
    else if (!m_animation.isActive() || target != m_animationTo) {
        m_animation.release();
        m_animationTo = target;
        setChevronAngle(target);
    }
    // The hint depends on whether the chevron shows, so the header has to be laid out again.
    m_titleButton->updateGeometry();
    m_titleButton->update();
}

void PanelSection::animateChevron(qreal target) {
    auto& scheduler = platform::service<platform::Scheduler>();
    // Starting from the current angle lets a fold reversed halfway turn back from there: caught at
    // -40, it goes from -40 to 0 without a jump.
    m_animationFrom = m_chevronAngle;
    m_animationTo = target;
    m_animationStart = scheduler.uptime();
    m_animation = scheduler.every(platform::Duration(kAnimationFrame), [this] {
        auto& clock = platform::service<platform::Scheduler>();
        const double elapsed = clock.uptime() - m_animationStart;
        // The frame that lands on the end (give or take rounding) is the last one.
        const double progress =
            elapsed + kAnimationFrame / 2 >= kChevronDuration ? 1.0 : elapsed / kChevronDuration;
        QEasingCurve easeOut(QEasingCurve::BezierSpline);
        easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        // Each angle is computed from the start and the elapsed time, not added to the last one,
        // so late or dropped ticks do not change where the turn ends.
        setChevronAngle(m_animationFrom +
                        (m_animationTo - m_animationFrom) * easeOut.valueForProgress(progress));
        // Stops the repeating timer from inside its own callback, so nothing captured is used
        // after this.
        if (progress >= 1.0)
            m_animation.release();
    });
}

void PanelSection::setChevronAngle(qreal angle) {
    m_chevronAngle = angle;
    m_titleButton->update();
}

// Returns null when there is no control, and otherwise a menu the caller owns.
std::unique_ptr<QMenu> PanelSection::makeContextMenu() {
    if (!m_control)
        return nullptr;
    // No parent: an action may remove this section from the panel while the menu is still open.
    auto menu = std::make_unique<QMenu>();
    // The actions hold copies of the callbacks, so they do not depend on m_control, which may be
    // replaced while the menu is open. An empty callback makes its item do nothing.
    const auto control = *m_control;
    menu->addAction(control.isCollapsed ? QStringLiteral("Expandir") : QStringLiteral("Recolher"),
                    [toggle = control.toggleCollapsed] {
                        if (toggle)
                            toggle();
                    });
    menu->addAction(QStringLiteral("Tirar do painel"), [hide = control.hide] {
        if (hide)
            hide();
    });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Ajustes de ") + m_title + QStringLiteral("…"),
                    [openSettings = control.openSettings] {
                        if (openSettings)
                            openSettings();
                    });
    return menu;
}

bool PanelSection::event(QEvent* event) {
    // The panel's change event is the one case that animates, and it stops here.
    if (event->type() == panelSectionControlChangeEvent()) {
        readControl(true);
        return true;
    }
    // A new parent may mean another panel with another control, and the state may have changed
    // while hidden. Both are applied without animation, and QWidget still gets the event.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        readControl(false);
    return QWidget::event(event);
}

void PanelSection::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kSectionCornerRadius),
                     theme::primary(kBackgroundOpacity));
}

void PanelSection::contextMenuEvent(QContextMenuEvent* event) {
    auto menu = makeContextMenu();
    if (!menu) {
        // Ignoring the event lets Qt offer it to the parent widget.
        event->ignore();
        return;
    }
    // exec runs its own event loop until the menu closes. The section may be gone by then, so no
    // member is touched afterwards; the menu is a local and is freed on return.
    menu->exec(event->globalPos());
}

} // namespace orbel
