#pragma once

#include "Annotation.h"
#include "RGBA.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <optional>

class QPainter;

namespace orbel::vistrel {

class RedactionCache;

// The one drawer of annotations: the exporter draws with it into its bitmap and the editor canvas
// into the view, so that what is edited is what is exported. Also measures text boxes, gives the
// bounds of a mark and hit-tests it. Stateless; main thread.
//
// `draw` expects the painter's user space to be the capture's point space (origin at the image's
// top-left corner, y down), scaled to the device by the caller.
class AnnotationRenderer {
public:
    struct Environment {
        // The capture's unedited image, the source of pixelated and blurred redactions.
        QImage base;
        // Pixels of `base` per point.
        double pixelScale = 1;
        // Device pixels per point of the destination; scales the offset and blur of every shadow.
        double shadowScale = 1;
        // Pictures of redactions made earlier; none = every one is made anew.
        RedactionCache* redactionCache = nullptr;
        // One annotation to leave out.
        std::optional<QUuid> hiddenID;
        // Which annotations to draw: redactions lie under every other mark, so a canvas may keep
        // them on a layer of its own.
        enum class Part { all, redactions, marks };
        Part part = Part::all;
    };

    // Redactions first, then highlights, then everything else, each group in document order.
    static void draw(const QList<Annotation>& annotations, QPainter& painter, const Environment& environment);

    // Lengths in points for a stroke size.
    static double strokeWidth(StrokeSize size);
    static double fontSize(StrokeSize size);
    static double counterRadius(StrokeSize size);

    // The head of an arrow, none when the arrow is too short to draw (2 points or less).
    struct ArrowHead {
        double length = 0;
        double halfWidth = 0;
        // Middle of the head's base, `length` back from the tip along the arrow.
        QPointF base;
    };
    static std::optional<ArrowHead> arrowHead(const Annotation& arrow);

    // Size in points of a counter badge's digits: larger for one digit than for two or more.
    static double counterFontSize(const Annotation& counter);

    // Black on light colours (luma above 0.7), white otherwise: text on a label, digits on a badge.
    static RGBA contrastColor(const RGBA& color);

    // The size of a text annotation's text (`text` when given, else its own; empty measures as one
    // space), each side rounded up to a whole point.
    static QSizeF textSize(const Annotation& annotation, const std::optional<QString>& text = std::nullopt);
    // The caret before character `column` of line `line` of a text annotation's text, in points
    // from the text's top-left corner (the box's corner plus textPadding), where drawText lays it.
    static QRectF textCaret(const Annotation& annotation, qsizetype line, qsizetype column);
    // The offset in the text where a click at `point` (image points) puts the caret.
    static qsizetype textPosition(const Annotation& annotation, QPointF point);
    // Space between a text box's edge and its text: horizontal, vertical.
    static QSizeF textPadding(const Annotation& annotation);

    static QRectF bounds(const Annotation& annotation);
    // Whether `point` hits the annotation, with `tolerance` points of slack.
    static bool hitTest(const Annotation& annotation, QPointF point, double tolerance);
    // Distance from `point` to the segment from `a` to `b`.
    static double distance(QPointF point, QPointF a, QPointF b);

private:
    static void drawRedaction(const Annotation& a, QPainter& painter, const Environment& environment);
    static void drawHighlight(const Annotation& a, QPainter& painter);
    static void drawArrow(const Annotation& a, QPainter& painter, double shadowScale);
    static void drawLine(const Annotation& a, QPainter& painter, double shadowScale);
    static void drawRectangle(const Annotation& a, QPainter& painter, double shadowScale);
    static void drawEllipse(const Annotation& a, QPainter& painter, double shadowScale);
    static void drawText(const Annotation& a, QPainter& painter, double shadowScale);
    static void drawCounter(const Annotation& a, QPainter& painter, double shadowScale);
};

} // namespace orbel::vistrel
