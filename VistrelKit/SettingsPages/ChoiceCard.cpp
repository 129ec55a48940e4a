/*
 * Draws a selectable card and shows its selected state in two places: the mark's symbol, set by
 * setSelected, and the fill and border, which paintEvent derives from m_selected. The card does
 * not select itself on a click; the click runs the action given to PlainButton, and the owner
 * calls setSelected.
 */
#include "ChoiceCard.h"

#include "SymbolView.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/SystemColor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel::vistrel {

namespace {
constexpr int kCardPadding = 10;
constexpr int kCardStackSpacing = 4;
constexpr qreal kCardCornerRadius = 10;
constexpr qreal kCardMarkSize = 16;

QColor accent() {
    return theme::color(SystemColor::blue);
}

// Scales the alpha the colour already has instead of replacing it: an alpha of 0.8 with an opacity
// of 0.1 becomes 0.08.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}
} // namespace

ChoiceCard::ChoiceCard(const QString& title, const QString& detail, bool selected,
                       std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_selected(selected) {
    setAccessibleName(title);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    stack->setSpacing(kCardStackSpacing);
    auto* heading = new QHBoxLayout;
    m_mark = new SymbolView(
        QString(), kCardMarkSize, [] { return theme::secondary(); }, this);
    heading->addWidget(m_mark, 0, Qt::AlignVCenter);
    QFont titleFont = theme::textFont(theme::TextStyle::body);
    titleFont.setWeight(QFont::DemiBold);
    m_title = new KitLabel(title, titleFont, KitLabel::Style::primary, this);
    heading->addWidget(m_title, 1, Qt::AlignVCenter);
    stack->addLayout(heading);
    m_detail = new KitLabel(detail, theme::textFont(theme::TextStyle::body), KitLabel::Style::primary, this);
    m_detail->setWraps(true);
    stack->addWidget(m_detail);
    // Spare height goes below the detail, so the text stays at the top when the card is made
    // taller than it needs.
    stack->addStretch(1);
    // The whole card is the button: its pieces take no clicks of their own.
    for (QWidget* piece :
         {static_cast<QWidget*>(m_mark), static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_detail)})
        piece->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Gives the mark its first symbol, so it must come after m_mark is created.
    setSelected(selected);
}

// There is no early return for an unchanged state: the constructor has already set m_selected when
// it calls this, and such a return would leave the mark without a symbol.
void ChoiceCard::setSelected(bool selected) {
    m_selected = selected;
    if (selected)
        m_mark->setSymbol(QStringLiteral("checkmark.circle.fill"), accent);
    else
        m_mark->setSymbol(QStringLiteral("circle"), [] { return theme::secondary(); });
    update();
}

// The detail wraps, so a narrower card needs more height; the layout's answer includes the card's
// padding.
int ChoiceCard::heightForWidth(int width) const {
    return layout()->totalHeightForWidth(width);
}

void ChoiceCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the box is inset by half the line width. Selected, the
    // inset is 0.75 and the stroke covers 0 to 1.5 from the edge; with no inset its outer half
    // would be clipped.
    const qreal lineWidth = m_selected ? 1.5 : 1.0;
    // The border is drawn inside the card's edge.
    const QRectF box = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    const QPainterPath shape = theme::roundedRect(box, kCardCornerRadius);
    painter.fillPath(shape, m_selected ? withOpacity(accent(), 0.1) : theme::primary(0.03));
    painter.setPen(QPen(m_selected ? accent() : theme::primary(0.1), lineWidth));
    painter.drawPath(shape);
}

} // namespace orbel::vistrel
