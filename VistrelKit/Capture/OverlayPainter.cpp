/*
 * Draws one whole frame of the overlay from an OverlayPicture, back to front: the image, the
 * dimming, the highlight with its label, then the crosshair and the loupe. Nothing is kept between
 * frames, and positions come from the overlaygeometry functions. The optional highlight and
 * pointer are tested in paintOverlay, and the helpers that need them read them unchecked. Helpers
 * leave their pen, brush and font behind, so each sets what it uses.
 */
#include "OverlayPainter.h"

#include "OverlayGeometry.h"

#include "OrbelCore/Theme.h"
#include "Platform/TextBounds.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace orbel::vistrel {

namespace {
const QString kSeparator = QStringLiteral("  ·  ");
const QColor kLabelBackground = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 0.82f);
const QColor kLoupeCentreMark = QColor::fromRgbF(1.0f, 0.23f, 0.19f);

QColor black(double alpha) {
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha));
}

// Asked of the palette on every call, so a changed highlight colour shows at the next repaint.
QColor accent(double alpha = 1.0) {
    QColor color = QApplication::palette().color(QPalette::Highlight);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// The interface font's digits are all one width, so numbers that change in place stay put.
QFont monospacedDigits(double size, QFont::Weight weight) {
    return theme::systemFont(size, weight);
}

// The pen is centred on the edge, half its width to each side; callers grow or shrink the
// rectangle to put the line where they want it.
void strokeRect(QPainter& painter, const QRectF& rect, const QColor& color, double width) {
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

void paintDimming(QPainter& painter, const OverlayPicture& picture) {
    const QRectF bounds(QPointF(0, 0), QSizeF(picture.viewSize));
    // With nothing highlighted the whole view gets a lighter veil, 22 % instead of 42 %.
    if (!picture.highlight) {
        painter.fillRect(bounds, black(0.22));
        return;
    }
    QPainterPath outside;
    // Under this rule the highlight lies in both rectangles, an even count, and stays unfilled;
    // the rest of the view lies in one and is darkened.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(bounds);
    outside.addRect(*picture.highlight);
    painter.fillPath(outside, black(0.42));
}

// Needs a highlight. A selection gets a neutral outline that leaves its content clear; a window or
// element under the pointer gets a tint in the accent colour.
void paintHighlight(QPainter& painter, const OverlayPicture& picture) {
    const QRectF& r = *picture.highlight;
    const bool selecting = picture.editing || picture.selection || picture.mode == CaptureMode::area ||
                           picture.mode == CaptureMode::text;
    if (selecting) {
        // The dark line runs from 0.5 inside the edge to 2.5 outside. The white one over it covers
        // 0 to 1.2 outside, so dark shows on both sides of it and it stands out on bright images
        // too.
        strokeRect(painter, r.adjusted(-1, -1, 1, 1), black(0.45), 3);
        strokeRect(painter, r.adjusted(-0.6, -0.6, 0.6, 0.6), Qt::white, 1.2);
    } else {
        painter.fillRect(r, accent(0.12));
        // Shrunk by half of 2.5, so the line lies wholly inside and its outer side meets the edge.
        strokeRect(painter, r.adjusted(1.25, 1.25, -1.25, -1.25), accent(), 2.5);
    }
}

void paintSizeLabel(QPainter& painter, const OverlayPicture& picture) {
    const QString text = sizeLabelText(picture);
    const QFont font = monospacedDigits(12, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
    const QRectF box = overlaygeometry::labelBox(textSize, *picture.highlight, QSizeF(picture.viewSize));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLabelBackground);
    painter.drawRoundedRect(box, 6, 6);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Undoes the padding that labelBox added; change the two together. The text is shortened when
    // labelBox had to cap the width to the view.
    const QRectF inner = box.adjusted(8, 4, -8, -4);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(text, Qt::ElideRight, inner.width()));
}

void paintCrosshair(QPainter& painter, const OverlayPicture& picture) {
    const QPointF& p = *picture.hoverPoint;
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.35f), 1);
    // Counted in pen widths; the pen is one wide, so dashes and gaps are four points each.
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    painter.drawLine(QPointF(0, p.y()), QPointF(picture.viewSize.width(), p.y()));
    painter.drawLine(QPointF(p.x(), 0), QPointF(p.x(), picture.viewSize.height()));
}

void paintLoupe(QPainter& painter, const OverlayPicture& picture) {
    const QPointF& p = *picture.hoverPoint;
    const double s = picture.pixelScale;
    // Cut to the image because the source may reach past its edges; nothing is drawn when no pixel
    // is left.
    const QRect source = overlaygeometry::loupeSource(p, s).intersected(picture.image->rect());
    if (source.isEmpty())
        return;
    const QRectF frame = overlaygeometry::loupeFrame(p, QSizeF(picture.viewSize));
    QPainterPath rounded;
    rounded.addRoundedRect(frame, 10, 10);

    // A soft shadow under the loupe, a little below it.
    for (int ring = 4; ring >= 1; --ring) {
        QPainterPath shadow;
        shadow.addRoundedRect(frame.translated(0, 2).adjusted(-ring, -ring, ring, ring), 10 + ring,
                              10 + ring);
        // Each of the four shapes adds 6.25 % black. The outermost band gets one layer and the
        // area where all overlap about 23 %, which makes the edge fade.
        painter.fillPath(shadow, black(0.5 / 8));
    }
    painter.fillPath(rounded, Qt::black);

    // Keeps the clip and the changed scaling hint to the image; the mark, border and label after
    // it need neither.
    painter.save();
    painter.setClipPath(rounded);
    // Without smoothing the enlarged pixels stay sharp squares that can be told apart.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(frame, *picture.image, QRectF(source));
    painter.restore();

    const QPointF centre = frame.center();
    // A point is enlarged eight times, so one image pixel takes about 8 / s points: 4 at scale 2.
    // The mark frames a square of that size.
    const double side = 8 / s;
    strokeRect(
        painter,
        QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).adjusted(-0.5, -0.5, 0.5, 0.5),
        kLoupeCentreMark, 1);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

    // The pointer in the view's points, fractions dropped, not in image pixels.
    const QString coordinates = QString("%1, %2").arg(int(p.x())).arg(int(p.y()));
    const QFont font = monospacedDigits(10.5, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(coordinates);
    const QRectF background(centre.x() - textWidth / 2 - 6, frame.bottom() + 4, textWidth + 12,
                            metrics.height() + 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLabelBackground);
    painter.drawRoundedRect(background, 5, 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Drawing at a point places the baseline there, hence the ascent added to the top padding of
    // 2.
    painter.drawText(QPointF(background.x() + 6, background.y() + 2 + metrics.ascent()), coordinates);
}
} // namespace

// The name comes first, then the size, then the level note: an element named "Botão" of 240 × 80
// reads "Botão  ·  240 × 80". Selections and editing show the size alone, as do the area and text
// modes.
QString sizeLabelText(const OverlayPicture& picture) {
    QString text = QString("%1 × %2").arg(picture.outputSize.width()).arg(picture.outputSize.height());
    const bool named = picture.mode == CaptureMode::window || picture.mode == CaptureMode::element;
    if (!picture.selection && !picture.editing && named && picture.highlightName) {
        // A window of no known application and no title has no name to show.
        if (!picture.highlightName->isEmpty())
            text = platform::boundedText(*picture.highlightName) + kSeparator + text;
        // Added even when the name is empty, but not when there is none at all.
        if (!picture.levelNote.isEmpty())
            text += kSeparator + picture.levelNote;
    }
    return text;
}

void paintOverlay(QPainter& painter, const OverlayPicture& picture) {
    const QRectF bounds(QPointF(0, 0), QSizeF(picture.viewSize));
    // The image is stretched to the view, whatever its pixel size; without one the ground is
    // black.
    if (picture.image && !picture.image->isNull())
        painter.drawImage(bounds, *picture.image);
    else
        painter.fillRect(bounds, Qt::black);
    paintDimming(painter, picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (picture.highlight) {
        paintHighlight(painter, picture);
        paintSizeLabel(painter, picture);
    }
    const bool aiming = picture.mode == CaptureMode::area || picture.mode == CaptureMode::text;
    // Tests the pointer and the image for both helpers below. While editing, neither aid is shown.
    if (aiming && !picture.editing && picture.hoverPoint && picture.image) {
        // During a drag the selection's own edges take the crosshair's place, while the loupe
        // stays for exact aim.
        if (!picture.dragging)
            paintCrosshair(painter, picture);
        paintLoupe(painter, picture);
    }
}

} // namespace orbel::vistrel
