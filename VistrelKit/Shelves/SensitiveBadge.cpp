/*
 * Draws an orange capsule with a number and a struck-out eye, sized to fit the number. setCount()
 * fixes the widget's size from the text's width, and paintEvent() later lays out the same parts
 * within it. Both use labelFont() and the same spacing constants, so a change to one needs the
 * same change in the other.
 */
#include "SensitiveBadge.h"

#include "OrbelCore/SymbolIcons.h"

#include <QFontMetricsF>
#include <QPainter>

namespace orbel::vistrel {

namespace {
constexpr double kBadgeFontSize = 11;
constexpr int kBadgeSymbolSize = 11;
constexpr double kBadgePaddingX = 7;
constexpr double kBadgePaddingY = 3;
constexpr double kBadgeSpacing = 4;
const QColor kBadgeOrange(255, 149, 0);
} // namespace

SensitiveBadge::SensitiveBadge(std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent) {}

QFont SensitiveBadge::labelFont() const {
    QFont font = this->font();
    // Sizes are in points of the screen, which Qt calls pixels.
    font.setPixelSize(qRound(kBadgeFontSize));
    font.setBold(true);
    return font;
}

void SensitiveBadge::setCount(int count) {
    m_count = count;
    // Measured with labelFont(), the font used for painting; a digit text 7 wide gives 7 * 2 + 7 +
    // 4 + 11 = 36. Fractions are rounded up so that the symbol at the right end is not cut.
    const QFontMetricsF metrics(labelFont());
    const double width = kBadgePaddingX * 2 + metrics.horizontalAdvance(QString::number(count)) +
                         kBadgeSpacing + kBadgeSymbolSize;
    // Room below for the shadow.
    setFixedSize(int(std::ceil(width)),
                 int(std::ceil(std::max(metrics.height(), double(kBadgeSymbolSize)) + kBadgePaddingY * 2)) +
                     2);
    update();
}

void SensitiveBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves out the 2 pixels setCount() added below, where the shadow, drawn 1 pixel lower,
    // shows.
    const QRectF capsule(0, 0, width(), height() - 2);
    const double radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.25));
    painter.drawRoundedRect(capsule.translated(0, 1), radius, radius);
    painter.setBrush(kBadgeOrange);
    painter.drawRoundedRect(capsule, radius, radius);

    painter.setFont(labelFont());
    painter.setPen(Qt::white);
    const QString digits = QString::number(m_count);
    const QRectF textRect = capsule.adjusted(kBadgePaddingX, 0, 0, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, digits);
    const double symbolX =
        kBadgePaddingX + QFontMetricsF(labelFont()).horizontalAdvance(digits) + kBadgeSpacing;
    painter.drawPixmap(
        QPointF(symbolX, (capsule.height() - kBadgeSymbolSize) / 2),
        SymbolIcons::pixmap("eye.slash.fill", kBadgeSymbolSize, Qt::white, devicePixelRatioF()));
}

} // namespace orbel::vistrel
