/*
 * Builds and paints a tool's clickable card and keeps its switch and badge in step with one bound
 * boolean. A flip of the switch goes to the binding's setter, after which refresh() reads the
 * getter again, so both controls show what the binding holds and not what was clicked. The badge,
 * labels and chevron let the mouse through, which leaves the card itself to take clicks outside
 * the switch. The switch lies outside the layout, and resizeEvent() puts it in the corner.
 */
#include "ToolCard.h"

#include "ToolStateBadge.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SwitchToggle.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace orbel {

namespace {
constexpr int kStackSpacing = 8;
constexpr int kTextSpacing = 2;
constexpr int kNameSpacing = 4;
constexpr int kTaglineLines = 4;
constexpr qreal kChevronSize = 10;

// The "chevron.right" after the name; it fades in while the pointer is over the card.
class Chevron : public QWidget {
public:
    explicit Chevron(ToolCard* card) : QWidget(card), m_card(card) {
        setFixedSize(qCeil(kChevronSize), qCeil(kChevronSize));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The hover state belongs to the card and is read at paint time, so the card's constructor
        // has to trigger a repaint here when it changes.
        painter.setOpacity(m_card->chevronOpacity());
        theme::paintSymbol(painter, "chevron.right", QRectF(rect()).center(), kChevronSize,
                           theme::tertiary());
    }

private:
    ToolCard* m_card;
};
} // namespace

ToolCard::ToolCard(std::shared_ptr<ToolModule> tool, Binding<bool> isOn, std::function<void()> open,
                   QWidget* parent)
    : PlainButton(std::move(open), parent), m_tool(std::move(tool)), m_isOn(std::move(isOn)) {
    // The constructor's arguments have been moved from by now, so the body reads the members.
    const ToolInfo info = m_tool->info();
    setToolTip("Abrir os ajustes de " + info.name);
    setAccessibleName(info.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kStackSpacing);
    // A binding without a getter counts as off, here and in refresh().
    m_badge = new ToolStateBadge(info, kBadgeSize, m_isOn.get && m_isOn.get(), this);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(m_badge, 0, Qt::AlignLeft);

    auto* text = new QVBoxLayout;
    text->setSpacing(kTextSpacing);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(kNameSpacing);
    m_name = new KitLabel(info.name, theme::systemFont(13, QFont::DemiBold), KitLabel::Style::primary, this);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLine->addWidget(m_name, 0, Qt::AlignVCenter);
    m_chevron = new Chevron(this);
    nameLine->addWidget(m_chevron, 0, Qt::AlignVCenter);
    nameLine->addStretch(1);
    text->addLayout(nameLine);
    m_tagline = new KitLabel(info.tagline, theme::textFont(theme::TextStyle::caption),
                             KitLabel::Style::secondary, this);
    // Four lines are always kept, so all cards of a row are equally tall; the general page gives
    // its cards the width that holds every tagline in four.
    m_tagline->setLineLimit(kTaglineLines, true);
    m_tagline->setAttribute(Qt::WA_TransparentForMouseEvents);
    text->addWidget(m_tagline);
    stack->addLayout(text);

    m_toggle = new SwitchToggle(this);
    m_toggle->setAccessibleName(info.name);
    // Writes only a value that differs from the bound one. If the setter does not take the change,
    // the getter still gives the old value and refresh() turns the switch back.
    connect(m_toggle, &QAbstractButton::toggled, this, [this](bool on) {
        if (m_isOn.set && (!m_isOn.get || m_isOn.get() != on))
            m_isOn.set(on);
        refresh();
    });
    connect(this, &PlainButton::hoveringChanged, m_chevron, [this] { m_chevron->update(); });
    refresh();
}

void ToolCard::refresh() {
    const bool on = m_isOn.get && m_isOn.get();
    // Without the blocker, setChecked() could emit toggled and run the handler that writes to the
    // binding.
    const QSignalBlocker block(m_toggle);
    m_toggle->setChecked(on);
    m_toggle->update();
    m_badge->setOn(on);
}

QSize ToolCard::sizeHint() const {
    // The tagline's reserved lines make the height the same at any width.
    const int width = 180;
    return QSize(width, layout()->heightForWidth(width));
}

QSize ToolCard::minimumSizeHint() const {
    // A layout may narrow the card to 120 but gets no leave to make it lower than its preferred
    // height.
    return QSize(120, sizeHint().height());
}

QPainterPath ToolCard::hitShape() const {
    return theme::roundedRect(QRectF(rect()), kRadius);
}

void ToolCard::resizeEvent(QResizeEvent* event) {
    PlainButton::resizeEvent(event);
    const QSize toggle = m_toggle->sizeHint();
    // With a card 180 wide and a switch 40 wide, x is 180 - 12 - 40 = 128.
    m_toggle->setGeometry(width() - kPadding - toggle.width(), kPadding, toggle.width(), toggle.height());
    m_toggle->raise();
}

void ToolCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    painter.fillPath(theme::roundedRect(box, kRadius), theme::primary(isHovering() ? 0.08 : 0.05));
    // Stroked inside the border.
    painter.setPen(QPen(theme::primary(0.06), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide covers 0.5 on each side of its path, so the path moves in by 0.5 and the radius
    // drops from 12 to 11.5 to follow the fill's corners.
    painter.drawPath(theme::roundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}

} // namespace orbel
