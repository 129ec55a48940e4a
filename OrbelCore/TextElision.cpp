#include "TextElision.h"

#include <QFontMetricsF>
#include <QTextLayout>

namespace orbel {

namespace {

const QString kEllipsis = QStringLiteral("…");

// Moves a cut that would split a surrogate pair to before the pair.
qsizetype wholeCharacters(const QString& text, qsizetype cut) {
    if (cut > 0 && cut < text.size() && text[cut].isLowSurrogate())
        return cut - 1;
    return cut;
}

// The longest start of the text that fits; at least one character, so every line takes some.
qsizetype fittingPrefix(const QString& text, qreal width, const TextMeasure& measure) {
    qsizetype low = 1;
    qsizetype high = text.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (measure(text.left(mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    const qsizetype cut = wholeCharacters(text, low);
    return cut > 0 ? cut : std::min<qsizetype>(text.size(), 2);
}

QString cutInTheMiddle(const QString& text, qsizetype kept) {
    const qsizetype head = wholeCharacters(text, (kept + 1) / 2);
    const qsizetype tailStart = wholeCharacters(text, text.size() - (kept - head));
    return text.left(head) + kEllipsis + text.mid(tailStart);
}

QString elideMiddle(const QString& text, qreal width, const TextMeasure& measure) {
    if (measure(text) <= width)
        return text;
    qsizetype low = 0;
    qsizetype high = text.size() - 1;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (measure(cutInTheMiddle(text, mid)) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return cutInTheMiddle(text, low);
}

} // namespace

QStringList middleElidedLines(const QString& text, int lineCount, qreal width, const TextMeasure& measure) {
    QStringList lines;
    QString rest = text;
    while (lines.size() + 1 < lineCount && measure(rest) > width) {
        const qsizetype cut = fittingPrefix(rest, width, measure);
        lines.append(rest.left(cut));
        rest = rest.mid(cut);
    }
    lines.append(elideMiddle(rest, width, measure));
    return lines;
}

QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int lineLimit) {
    QStringList result;
    QList<qsizetype> starts;
    // Line feeds end paragraphs; an empty paragraph is an empty line.
    qsizetype offset = 0;
    for (const QString& paragraph : text.split('\n')) {
        if (paragraph.isEmpty()) {
            starts.append(offset);
            result.append(QString());
            offset += 1;
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            starts.append(offset + line.textStart());
            result.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        offset += paragraph.size() + 1;
    }

    if (lineLimit > 0 && result.size() > lineLimit) {
        // Everything from the last allowed line on is cut into that line.
        const QFontMetricsF metrics(font);
        const QString rest = text.mid(starts[lineLimit - 1]).simplified();
        result = result.mid(0, lineLimit - 1);
        // Elide a version that surely overflows, so the cut always shows its ellipsis.
        QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
        if (elided == rest)
            elided = metrics.elidedText(rest + QStringLiteral(" …"), Qt::ElideRight, width);
        result.append(elided);
    }
    if (result.isEmpty())
        result.append(QString());
    return result;
}

} // namespace orbel
