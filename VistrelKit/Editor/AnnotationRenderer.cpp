/*
 * Paints the marks of a capture and answers where they are: their bounds, whether a point hits
 * them, and where a caret goes in a text. draw runs over the list in up to three passes,
 * redactions, highlights and then the rest, keeping list order within each pass. The measures
 * chosen by stroke size feed painting, bounds and hit testing alike, so changing one moves all
 * three together. Text is measured, searched and painted through the same block layout, which
 * keeps caret and glyphs in step. Nothing is kept here between calls; a cache for redacted images
 * may come in with the environment.
 */
#include "AnnotationRenderer.h"

#include "DocumentGeometry.h"
#include "DropShadow.h"
#include "RedactionCache.h"
#include "Redactor.h"
#include "TextBlock.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {

// The soft shadow under arrows, lines, shapes, text labels and badges: one point down, blurred over
// three, in device pixels scaled by the destination's density.
DropShadow annotationShadow(double shadowScale) {
    // A scale that is zero, negative or not finite counts as 1. A scale of 2 gives an offset of 2
    // and a blur of 6.
    const double s = std::isfinite(shadowScale) && shadowScale > 0 ? shadowScale : 1;
    return DropShadow{QPointF(0, s), 3 * s, QColor::fromRgbF(0, 0, 0, 0.28f), QRectF()};
}

// Drops the colour's own alpha, so a solid redaction in a translucent colour still covers what is
// under it.
QColor opaque(const RGBA& color) {
    return RGBA{color.r, color.g, color.b, 1}.toColor();
}

QColor grey(double white, double alpha) {
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white),
                            static_cast<float>(alpha));
}

// The usual half-open rule: minimum edges inside, maximum edges outside.
bool containsPoint(const QRectF& rect, QPointF p) {
    // QRectF::contains would count the right and bottom edges as inside too.
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

// An empty text is laid out as a single space, so there is still a block to measure and to place a
// caret in.
TextBlock textBlock(const Annotation& a, const QString& text) {
    return TextBlock(text.isEmpty() ? QStringLiteral(" ") : text, AnnotationRenderer::fontSize(a.size),
                     QFont::DemiBold);
}

} // namespace

namespace {
// One measure for each stroke size.
double bySize(StrokeSize size, double small, double medium, double large) {
    // There is no default case, so a compiler can warn when a size is added and not handled here.
    // Medium falls out of the switch to the last return.
    switch (size) {
    case StrokeSize::small:
        return small;
    case StrokeSize::large:
        return large;
    case StrokeSize::medium:
        break;
    }
    return medium;
}
} // namespace

double AnnotationRenderer::strokeWidth(StrokeSize size) {
    return bySize(size, 3, 5, 8);
}

double AnnotationRenderer::fontSize(StrokeSize size) {
    return bySize(size, 15, 21, 30);
}

double AnnotationRenderer::counterRadius(StrokeSize size) {
    return bySize(size, 11, 15, 21);
}

RGBA AnnotationRenderer::contrastColor(const RGBA& color) {
    // Weighs the channels by how bright they look and ignores alpha. Full yellow gives 0.299 +
    // 0.587 = 0.886 and gets black; full red gives 0.299 and gets white.
    const double luma = 0.299 * color.r + 0.587 * color.g + 0.114 * color.b;
    return luma > 0.7 ? RGBA::black : RGBA::white;
}

// A given text is measured in place of the annotation's own, with the annotation's font size. Both
// sides are rounded up to whole points, so the box is never smaller than the measured block.
QSizeF AnnotationRenderer::textSize(const Annotation& annotation, const std::optional<QString>& text) {
    const QSizeF size = textBlock(annotation, text.value_or(annotation.text)).size();
    return QSizeF(std::ceil(size.width()), std::ceil(size.height()));
}

// The caret is relative to the text block: neither the annotation's start nor its padding is added
// here.
QRectF AnnotationRenderer::textCaret(const Annotation& annotation, qsizetype line, qsizetype column) {
    return textBlock(annotation, annotation.text).caret(line, column);
}

qsizetype AnnotationRenderer::textPosition(const Annotation& annotation, QPointF point) {
    // Undoes the offset drawText gives the glyphs, start plus padding, before asking the block.
    // Both have to use the same padding, or clicks land beside the intended character.
    const QSizeF padding = textPadding(annotation);
    return textBlock(annotation, annotation.text)
        .position(point - annotation.start - QPointF(padding.width(), padding.height()));
}

QSizeF AnnotationRenderer::textPadding(const Annotation& annotation) {
    // Padding grows with the font and is wider when a label is drawn behind the text. At medium,
    // with a font size of 21, it is 9.45 by 4.62 filled and 2.52 by 1.05 unfilled.
    const double f = fontSize(annotation.size);
    return annotation.filled ? QSizeF(0.45 * f, 0.22 * f) : QSizeF(0.12 * f, 0.05 * f);
}

QRectF AnnotationRenderer::bounds(const Annotation& annotation) {
    switch (annotation.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        // A level or upright line spans a box with no height or no width. Growing it by twice the
        // stroke width, 10 points at medium, gives it an area.
        return geometry::grown(annotation.rect(), 2 * strokeWidth(annotation.size));
    case AnnotationKind::text: {
        const QSizeF text = textSize(annotation);
        const QSizeF padding = textPadding(annotation);
        return QRectF(annotation.start,
                      QSizeF(text.width() + 2 * padding.width(), text.height() + 2 * padding.height()));
    }
    case AnnotationKind::counter: {
        const double r = counterRadius(annotation.size);
        return QRectF(annotation.start.x() - r, annotation.start.y() - r, 2 * r, 2 * r);
    }
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse:
    case AnnotationKind::highlight:
    case AnnotationKind::redact:
        break;
    }
    // Outlines of rectangles and ellipses are painted inside their box, so the box needs no margin
    // for the stroke. Shadows are not counted for any kind.
    return annotation.rect();
}

// Distance from a point to the segment from a to b, not to the endless line through them. The
// point is projected onto the line and the position t is held between 0 and 1. For a = (0, 0), b =
// (10, 0) and the point (13, 4), t is 1.3 and becomes 1, so the closest point is b and the
// distance is 5.
double AnnotationRenderer::distance(QPointF point, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    QPointF closest = a;
    // When both ends coincide there is no direction to project on, and dividing by the squared
    // length would fail; the distance to a is used.
    if (lengthSquared != 0) {
        const double t = std::clamp(QPointF::dotProduct(point - a, d) / lengthSquared, 0.0, 1.0);
        closest = a + t * d;
    }
    return std::hypot(point.x() - closest.x(), point.y() - closest.y());
}

bool AnnotationRenderer::hitTest(const Annotation& annotation, QPointF point, double tolerance) {
    const double w = strokeWidth(annotation.size);
    switch (annotation.kind) {
    case AnnotationKind::arrow:
    case AnnotationKind::line:
        // Thick lines can be hit across their width even with a small tolerance: at medium the
        // reach is at least 7.5 points.
        return distance(point, annotation.start, annotation.end) <= std::max(tolerance, 1.5 * w);
    case AnnotationKind::rectangle:
    case AnnotationKind::ellipse: {
        // An ellipse is tested by its box, just like a rectangle.
        const QRectF rect = annotation.rect();
        if (annotation.filled)
            return containsPoint(geometry::grown(rect, tolerance), point);
        if (!containsPoint(geometry::grown(rect, tolerance), point))
            return false;
        // An outlined shape is hit on its frame only, so marks inside it stay reachable. At
        // medium, with a tolerance of 4, a box of 100 by 60 is shrunk by 9 on each side, and
        // points in the remaining 82 by 42 miss.
        const QRectF inner = geometry::grown(rect, -(w + tolerance));
        // A box too small to have a hollow middle, here 18 points or less on a side, is hit
        // anywhere.
        if (!(inner.width() > 0) || !(inner.height() > 0))
            return true;
        return !containsPoint(inner, point);
    }
    case AnnotationKind::text:
    case AnnotationKind::highlight:
    case AnnotationKind::redact:
    case AnnotationKind::counter:
        break;
    }
    return containsPoint(geometry::grown(bounds(annotation), tolerance), point);
}

// The order of the passes matters. Redactions repaint parts of the base image, so they come first
// and leave the other marks readable on top. Highlights come next and tint what is already there,
// but not the arrows, shapes, texts and badges that follow.
void AnnotationRenderer::draw(const QList<Annotation>& annotations, QPainter& painter,
                              const Environment& environment) {
    const auto visible = [&](const Annotation& a) {
        return !environment.hiddenID || a.id != *environment.hiddenID;
    };
    const auto each = [&](auto&& wanted, auto&& drawOne) {
        for (const Annotation& a : annotations) {
            if (!wanted(a) || !visible(a))
                continue;
            // Each mark starts from the caller's painter state. Without this the multiply mode set
            // by drawHighlight would carry over to the marks painted after it.
            painter.save();
            drawOne(a);
            painter.restore();
        }
    };
    const double s = environment.shadowScale;

    using Part = Environment::Part;
    // The part splits the work: marks skips this pass, redactions ends after it, and any other
    // value runs through all the passes.
    if (environment.part != Part::marks)
        each([](const Annotation& a) { return a.kind == AnnotationKind::redact; },
             [&](const Annotation& a) { drawRedaction(a, painter, environment); });
    if (environment.part == Part::redactions)
        return;
    each([](const Annotation& a) { return a.kind == AnnotationKind::highlight; },
         [&](const Annotation& a) { drawHighlight(a, painter); });
    each(
        [](const Annotation& a) {
            return a.kind != AnnotationKind::redact && a.kind != AnnotationKind::highlight;
        },
        [&](const Annotation& a) {
            switch (a.kind) {
            case AnnotationKind::arrow:
                drawArrow(a, painter, s);
                break;
            case AnnotationKind::line:
                drawLine(a, painter, s);
                break;
            case AnnotationKind::rectangle:
                drawRectangle(a, painter, s);
                break;
            case AnnotationKind::ellipse:
                drawEllipse(a, painter, s);
                break;
            case AnnotationKind::text:
                drawText(a, painter, s);
                break;
            case AnnotationKind::counter:
                drawCounter(a, painter, s);
                break;
            // The filter above keeps these two kinds out; they are listed so that the switch names
            // every kind.
            case AnnotationKind::highlight:
            case AnnotationKind::redact:
                break;
            }
        });
}

void AnnotationRenderer::drawRedaction(const Annotation& a, QPainter& painter,
                                       const Environment& environment) {
    const QRectF rect = a.rect();
    if (!(rect.width() >= 1 && rect.height() >= 1))
        return;
    painter.setPen(Qt::NoPen);
    // The solid style needs neither the base image nor the cache.
    if (a.redactStyle == RedactStyle::solid) {
        painter.fillRect(rect, opaque(a.color));
        return;
    }
    const double scale = environment.pixelScale;
    // Without a cache the redacted image is computed again on every paint.
    const std::optional<QImage> image =
        environment.redactionCache ? environment.redactionCache->image(a, environment.base, scale)
                                   : Redactor::redactedImage(environment.base, scale, rect, a.redactStyle);
    // The redacted area is a rectangle of whole pixels, which may differ slightly from the dragged
    // one. Dividing it by the scale gives the place to draw in points, so the image is not
    // stretched to fractional edges: at scale 2, pixels (20, 10) sized 60 by 40 become points (10,
    // 5) sized 30 by 20.
    const auto pixels = Redactor::pixelRect(environment.base.size(), scale, rect);
    if (image && pixels) {
        const QRectF target(pixels->x() / scale, pixels->y() / scale, pixels->width() / scale,
                            pixels->height() / scale);
        painter.drawImage(target, *image);
        painter.fillRect(target, grey(0.35, 0.16));
    } else {
        // Whatever went wrong, what lies under a redaction is never shown.
        painter.fillRect(rect, grey(0.5, 1));
    }
}

void AnnotationRenderer::drawHighlight(const Annotation& a, QPainter& painter) {
    const QRectF rect = a.rect();
    if (!(rect.width() > 0.5 && rect.height() > 0.5))
        return;
    // Multiplying can only darken: white paper takes on the tint while black text stays black. The
    // colour's own alpha is replaced by 0.45.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RGBA{a.color.r, a.color.g, a.color.b, 0.45}.toColor());
    painter.drawRoundedRect(rect, 2, 2);
}

// Works out the head's length, half its width and the middle of its back edge. At medium, an arrow
// 100 points long gets a head of 17 with a half width of 8.5 and a base 83 points along; one of 10
// points gets a head of 6. An arrow of 2 points or less has no head, and drawArrow then paints
// nothing.
std::optional<AnnotationRenderer::ArrowHead> AnnotationRenderer::arrowHead(const Annotation& arrow) {
    const QPointF d = arrow.end - arrow.start;
    const double length = std::hypot(d.x(), d.y());
    if (!(length > 2))
        return std::nullopt;
    // Never more than 60% of the arrow, so a short arrow keeps a visible shaft.
    const double head = std::min(0.6 * length, std::max(12.0, 3.4 * strokeWidth(arrow.size)));
    const double theta = std::atan2(d.y(), d.x());
    const QPointF u(std::cos(theta), std::sin(theta));
    return ArrowHead{head, head / 2, arrow.end - head * u};
}

double AnnotationRenderer::counterFontSize(const Annotation& counter) {
    // Numbers from 10 up get a smaller font to fit the badge: at medium, 14.25 instead of 17.25.
    return (counter.number < 10 ? 1.15 : 0.95) * counterRadius(counter.size);
}

void AnnotationRenderer::drawArrow(const Annotation& a, QPainter& painter, double shadowScale) {
    const auto geometry = arrowHead(a);
    if (!geometry)
        return;
    const double w = strokeWidth(a.size);
    const double head = geometry->length;
    const double half = geometry->halfWidth;
    const QPointF base = geometry->base;
    const double theta = std::atan2(a.end.y() - a.start.y(), a.end.x() - a.start.x());
    // u points along the arrow and n is at right angles to it; together they place the corners of
    // the head.
    const QPointF u(std::cos(theta), std::sin(theta));
    const QPointF n(-std::sin(theta), std::cos(theta));

    QPainterPath shaft(a.start);
    // The shaft runs on into the head by 30% of its length, so its round end lies under the
    // triangle and no gap shows at the base.
    shaft.lineTo(base + 0.3 * head * u);
    QPainterPath tip(a.end);
    tip.lineTo(base + half * n);
    tip.lineTo(base - half * n);
    tip.closeSubpath();

    const QColor color = a.color.toColor();
    QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The pen reaches half its width beyond the paths, so a margin of the full width holds all of
    // the paint the shadow is made from.
    const QRectF area = shaft.boundingRect().united(tip.boundingRect()).adjusted(-w, -w, w, w);
    // Shaft and tip are painted in one callback and so share one shadow; drawn apart, the head
    // would cast its own onto the shaft.
    annotationShadow(shadowScale).draw(painter, area, [&](QPainter& p) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(shaft);
        p.setBrush(color);
        // The tip is filled and also stroked with the shaft's pen, which rounds its corners and
        // carries it half a stroke past the end point.
        p.drawPath(tip);
    });
}

void AnnotationRenderer::drawLine(const Annotation& a, QPainter& painter, double shadowScale) {
    const double w = strokeWidth(a.size);
    const QPen pen(a.color.toColor(), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The margin also gives a level or upright line an area to cast a shadow from.
    const QRectF area = a.rect().adjusted(-w, -w, w, w);
    annotationShadow(shadowScale).draw(painter, area, [&](QPainter& p) {
        p.setPen(pen);
        p.drawLine(a.start, a.end);
    });
}

void AnnotationRenderer::drawRectangle(const Annotation& a, QPainter& painter, double shadowScale) {
    const QRectF rect = a.rect();
    if (!(rect.width() > 0.5 && rect.height() > 0.5))
        return;
    const double w = strokeWidth(a.size);
    // Corners follow the stroke, 4.5 at medium, but take at most half of the shorter side: a box 6
    // points high gets 3.
    const double corner = std::min({0.9 * w, rect.width() / 2, rect.height() / 2});
    const QColor color = a.color.toColor();
    if (a.filled) {
        annotationShadow(shadowScale).draw(painter, rect, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(rect, corner, corner);
        });
        return;
    }
    // The stroke lies wholly inside the dragged rectangle.
    const QRectF inset = geometry::grown(rect, -w / 2);
    // An outline needs a box larger than the stroke in both directions; at medium, one 5 points
    // wide leaves no inside and is not drawn.
    if (!(inset.width() > 0 && inset.height() > 0))
        return;
    annotationShadow(shadowScale).draw(painter, rect, [&](QPainter& p) {
        p.setPen(QPen(color, w));
        p.setBrush(Qt::NoBrush);
        // This is the radius of the stroke's middle line. At medium, 2.25 plus half the stroke of
        // 5 puts the outer edge at 4.75, close to the 4.5 of a filled box.
        p.drawRoundedRect(inset, corner / 2, corner / 2);
    });
}

void AnnotationRenderer::drawEllipse(const Annotation& a, QPainter& painter, double shadowScale) {
    const QRectF rect = a.rect();
    if (!(rect.width() > 0.5 && rect.height() > 0.5))
        return;
    const double w = strokeWidth(a.size);
    const QColor color = a.color.toColor();
    if (a.filled) {
        annotationShadow(shadowScale).draw(painter, rect, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(rect);
        });
        return;
    }
    // Half a stroke inward, as for the rectangle, so the outline's outer edge touches the dragged
    // box.
    const QRectF inset = geometry::grown(rect, -w / 2);
    if (!(inset.width() > 0 && inset.height() > 0))
        return;
    annotationShadow(shadowScale).draw(painter, rect, [&](QPainter& p) {
        p.setPen(QPen(color, w));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(inset);
    });
}

void AnnotationRenderer::drawText(const Annotation& a, QPainter& painter, double shadowScale) {
    // The layout puts a space in place of an empty text, so without this check a filled annotation
    // would show an empty label.
    if (a.text.isEmpty())
        return;
    const double f = fontSize(a.size);
    const QSizeF text = textSize(a);
    const QSizeF padding = textPadding(a);
    // The same box that bounds computes; the two have to change together, or hits and selection no
    // longer match the painted label.
    const QRectF box(a.start,
                     QSizeF(text.width() + 2 * padding.width(), text.height() + 2 * padding.height()));
    // The glyphs are taken as outlines, because the halo below is made by stroking them.
    const QPainterPath glyphs =
        textBlock(a, a.text).path(box.topLeft() + QPointF(padding.width(), padding.height()));
    const QColor contrast = contrastColor(a.color).toColor();

    if (a.filled) {
        const double corner = std::min(box.height() / 2, 0.35 * f);
        annotationShadow(shadowScale).draw(painter, box, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(a.color.toColor());
            p.drawRoundedRect(box, corner, corner);
        });
        // Painted straight onto the painter after the label, so the letters cast no shadow of
        // their own.
        painter.setPen(Qt::NoPen);
        painter.setBrush(contrast);
        painter.drawPath(glyphs);
        return;
    }
    // Coloured text on a contrasting halo, without shadow.
    painter.setBrush(Qt::NoBrush);
    // The halo pen is centred on the glyph outlines: at medium it is 4.62 wide, of which 2.31
    // shows outside. The fill has to come second, to cover the half that runs into the letters.
    painter.setPen(QPen(contrast, 0.22 * f, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glyphs);
    painter.setPen(Qt::NoPen);
    painter.setBrush(a.color.toColor());
    painter.drawPath(glyphs);
}

void AnnotationRenderer::drawCounter(const Annotation& a, QPainter& painter, double shadowScale) {
    const double r = counterRadius(a.size);
    const QRectF badge(a.start.x() - r, a.start.y() - r, 2 * r, 2 * r);
    annotationShadow(shadowScale).draw(painter, badge, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(a.color.toColor());
        p.drawEllipse(badge);
    });

    painter.setBrush(Qt::NoBrush);
    // The ring grows with the badge but never gets thinner than 1.5: the radii 11, 15 and 21 give
    // 1.5, 1.95 and 2.73.
    painter.setPen(QPen(Qt::white, std::max(1.5, 0.13 * r)));
    // The ring's middle line runs half a point inside the badge's edge. At medium it covers radii
    // from 13.525 to 15.475, so it hides the edge of the coloured disc.
    painter.drawEllipse(geometry::grown(badge, -0.5));

    const TextBlock label(QString::number(a.number), counterFontSize(a), QFont::Bold);
    const QSizeF size = label.size();
    painter.setPen(Qt::NoPen);
    painter.setBrush(contrastColor(a.color).toColor());
    // Centred by the measured size of the label, so numbers of any length sit in the middle of the
    // badge.
    painter.drawPath(
        label.path(QPointF(badge.center().x() - size.width() / 2, badge.center().y() - size.height() / 2)));
}

} // namespace orbel::vistrel
