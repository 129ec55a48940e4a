/*
 * Draws the parts of a varal card: the thumbnail in its rounded frame, the clothes peg and the
 * text capsules. The functions share no state, and each painting one saves the painter first and
 * restores it last, so its pens, brushes, clip and hints don't reach the caller's later drawing.
 * paintThumbnail crops through filledSource, and paintPill takes its capsule from pillSize.
 */
#include "VaralCardPainting.h"

#include "OrbelCore/Theme.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace orbel::vistrel::VaralCardPainting {

namespace {
constexpr double kPillFontSize = 10.5;
constexpr double kPillPaddingX = 7;
constexpr double kPillPaddingY = 3;

QFont pillFont() {
    return theme::systemFont(kPillFontSize, QFont::DemiBold);
}
} // namespace

// The larger ratio covers the area both ways. A 400 × 100 image in a 200 × 100 area scales by
// max(0.5, 1) = 1 and shows a 200 × 100 part from x = 100; a 200 × 600 image loses its bottom 500
// rows.
QRectF filledSource(const QSizeF& imageSize, const QSizeF& area) {
    // An empty side would lead to a division by zero below.
    if (imageSize.isEmpty() || area.isEmpty())
        return QRectF(QPointF(0, 0), imageSize);
    const double scale = std::max(area.width() / imageSize.width(), area.height() / imageSize.height());
    const QSizeF shown(area.width() / scale, area.height() / scale);
    return QRectF(QPointF((imageSize.width() - shown.width()) / 2, 0), shown);
}

void paintThumbnail(QPainter& painter, const QRectF& card, const std::optional<QImage>& thumbnail) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);

    // A soft shadow: a few widening rims, fainter outwards.
    painter.setPen(Qt::NoPen);
    // The rims are filled and overlap, so their opacities build up towards the card: about 0.015
    // for the outermost, 0.091 for the innermost, 0.32 in sum.
    for (int ring = 6; ring >= 1; --ring) {
        QPainterPath rim;
        rim.addRoundedRect(card.translated(0, 2).adjusted(-ring, -ring, ring, ring), kCornerRadius + ring,
                           kCornerRadius + ring);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.32 / 6 * (7 - ring) / 3.5));
        painter.drawPath(rim);
    }

    // The image is drawn as a plain rectangle; this clip rounds its corners.
    painter.setClipPath(shape);
    painter.fillRect(card, QColor(236, 236, 236)); // the window background, behind either
    if (thumbnail && !thumbnail->isNull())
        painter.drawImage(card, *thumbnail, filledSource(thumbnail->size(), card.size()));
    else
        painter.fillRect(card, QColor::fromRgbF(0.5, 0.5, 0.5, 0.1));
    painter.setClipping(false);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.28), 1));
    // Inset by half its width, the stroke stays inside the card; the radius shrinks as much to
    // follow the edge.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius - 0.5, kCornerRadius - 0.5);
    painter.restore();
}

void paintClothespin(QPainter& painter, const QRectF& peg) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3));
    painter.drawRoundedRect(peg.translated(0, 1), 3, 3);

    QLinearGradient wood(peg.topLeft(), peg.topRight());
    wood.setColorAt(0, QColor::fromRgbF(0.86, 0.71, 0.52));
    wood.setColorAt(1, QColor::fromRgbF(0.68, 0.50, 0.32));
    painter.setBrush(wood);
    painter.drawRoundedRect(peg, 3, 3);

    painter.fillRect(QRectF(peg.center().x() - 0.5, peg.top(), 1, peg.height()),
                     QColor::fromRgbF(0, 0, 0, 0.25));
    painter.setBrush(QColor::fromRgbF(0.75, 0.75, 0.75));
    painter.drawEllipse(QPointF(peg.center().x(), peg.center().y() - 3), 2.5, 2.5);
    painter.restore();
}

QSizeF pillSize(const QString& text) {
    // Has to be the font paintPill draws with, or the capsule no longer fits its text.
    const QFontMetricsF metrics(pillFont());
    return QSizeF(metrics.horizontalAdvance(text) + 2 * kPillPaddingX, metrics.height() + 2 * kPillPaddingY);
}

void paintPill(QPainter& painter, const QPointF& origin, const QString& text, const QColor& fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(pillFont());
    const QRectF pill(origin, pillSize(text));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(Qt::white);
    painter.drawText(pill, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace orbel::vistrel::VaralCardPainting
