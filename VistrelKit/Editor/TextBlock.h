#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace orbel::vistrel {

// Text laid out for the annotations: lines break only at newlines, each line as tall as the font's
// line spacing (leading included), as wide as its advance. Measuring and drawing share this one
// layout, and sizes are in points of the capture whatever the device, so a text box on screen and
// in an exported file are the same size.
class TextBlock {
public:
    // The system font of `pointSize` points at `weight`, in its rounded design when the system has one.
    TextBlock(const QString& text, double pointSize, QFont::Weight weight);

    // The font text blocks draw with, at `pixelSize` pixels: for an editor that lays its own
    // text over a drawn block.
    static QFont font(int pixelSize, QFont::Weight weight);

    // The natural size in points, not rounded.
    QSizeF size() const { return m_size; }
    // The glyph outlines with the block's top-left corner at `topLeft`, in points.
    QPainterPath path(QPointF topLeft) const;
    // The caret before character `column` of line `line` (both clamped), in points from the
    // block's top-left corner: as wide as nothing, as tall as a line. Measured on the laid-out
    // line, kerning included, so it lies between the drawn glyphs at every scale.
    QRectF caret(qsizetype line, qsizetype column) const;
    // Where a click at `point` (points from the block's top-left corner) puts the caret: an
    // offset into the whole text, newlines counted, at the nearest place between characters.
    qsizetype position(QPointF point) const;

private:
    QFont m_font;
    QStringList m_lines;
    double m_ascent = 0;
    double m_lineSpacing = 0;
    QSizeF m_size;
};

} // namespace orbel::vistrel
