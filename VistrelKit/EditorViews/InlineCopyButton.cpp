/*
 * Measures and paints a fixed-size button holding a check mark, a title and a Return sign in one
 * row. sizeHint adds up the same paddings, symbol size and text widths that paintEvent walks
 * through from left to right, so a change to one needs the same change in the other. The action
 * goes straight to PlainButton; nothing here handles input.
 */
#include "InlineCopyButton.h"

#include "EditorColors.h"
#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QtMath>

namespace orbel::vistrel {

namespace {

constexpr qreal kCopyHorizontalPadding = 11;
constexpr qreal kCopyHeight = 28;
constexpr qreal kCopySpacing = 5;
constexpr qreal kCopyCheckSize = 12;
constexpr qreal kCopyRadius = 8;
const QString kCopyTitle = QStringLiteral("Copiar");
const QString kReturnSign = QStringLiteral("↩");

QFont copyTitleFont() {
    return theme::systemFont(13, QFont::DemiBold);
}

QFont returnSignFont() {
    return theme::systemFont(11, QFont::DemiBold);
}

} // namespace

InlineCopyButton::InlineCopyButton(std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(kCopyTitle);
}

// With a title 42.3 wide and a sign 9.5 wide, the sum is 11 + 12 + 5 + 42.3 + 5 + 9.5 + 11 = 95.8,
// rounded up to 96 so that no fraction of the text is cut.
QSize InlineCopyButton::sizeHint() const {
    const qreal width = kCopyHorizontalPadding + kCopyCheckSize + kCopySpacing +
                        QFontMetricsF(copyTitleFont()).horizontalAdvance(kCopyTitle) + kCopySpacing +
                        QFontMetricsF(returnSignFont()).horizontalAdvance(kReturnSign) +
                        kCopyHorizontalPadding;
    return QSize(qCeil(width), qCeil(kCopyHeight));
}

void InlineCopyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(theme::roundedRect(bounds, kCopyRadius), editorcolors::accent());

    // x is the left edge of the next item. The symbol is placed by its centre, so the first one
    // sits at 11 + 6 = 17.
    qreal x = kCopyHorizontalPadding;
    theme::paintSymbol(painter, QStringLiteral("checkmark"),
                       QPointF(x + kCopyCheckSize / 2, bounds.center().y()), kCopyCheckSize, theme::white());
    x += kCopyCheckSize + kCopySpacing;
    painter.setPen(theme::white());
    painter.setFont(copyTitleFont());
    const qreal titleWidth = QFontMetricsF(copyTitleFont()).horizontalAdvance(kCopyTitle);
    painter.drawText(QRectF(x, 0, titleWidth, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, kCopyTitle);
    x += titleWidth + kCopySpacing;
    painter.setPen(theme::white(0.7));
    painter.setFont(returnSignFont());
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     kReturnSign);
}

} // namespace orbel::vistrel
