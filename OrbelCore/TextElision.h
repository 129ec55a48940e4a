#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

namespace orbel {

// How wide a piece of text is drawn, in whatever unit the width is given in.
using TextMeasure = std::function<qreal(const QString&)>;

// Lays the text out on lines of `width`, breaking between words; line feeds end paragraphs. With a
// `lineLimit` above 0, what does not fit in that many lines is cut from the last one at its end
// with an ellipsis.
QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int lineLimit);

// Lays the text out on at most `lineCount` lines of `width`, breaking anywhere (an address has no
// words to break at). When it needs more, the last line keeps the text's start and end with an
// ellipsis between them, so both the beginning and the end of the text stay readable.
QStringList middleElidedLines(const QString& text, int lineCount, qreal width, const TextMeasure& measure);

} // namespace orbel
