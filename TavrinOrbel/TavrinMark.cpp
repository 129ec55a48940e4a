/*
 * Turns the mark's path text into a QPainterPath and draws it as a status image and an application
 * icon. path() parses the text once and keeps the result; pathFittedIn() scales that shape into a
 * target square, and both drawing methods fill what it returns. Parsing is all or nothing: one bad
 * command gives an empty path.
 */
#include "TavrinMark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace orbel {

namespace {

// A ringed planet with a small moon: an outer circle, an inner one cut out, and the moon.
constexpr auto kMarkData =
    "M 46 16 C 66.99 16 84 33.01 84 54 C 84 74.99 66.99 92 46 92 C 25.01 92 8 74.99 8 54 "
    "C 8 33.01 25.01 16 46 16 Z "
    "M 46 34 C 34.95 34 26 42.95 26 54 C 26 65.05 34.95 74 46 74 C 57.05 74 66 65.05 66 54 "
    "C 66 42.95 57.05 34 46 34 Z "
    "M 84 6 C 90.63 6 96 11.37 96 18 C 96 24.63 90.63 30 84 30 C 77.37 30 72 24.63 72 18 "
    "C 72 11.37 77.37 6 84 6 Z";

// Applies one command to all the numbers gathered since its letter, then empties the list for the
// next. M and L take pairs and C takes groups of six; a count that does not divide evenly fails.
bool flush(QChar command, QList<double>& numbers, QPainterPath& path) {
    bool ok = true;
    switch (command.unicode()) {
    case 'M':
    case 'L':
        if (numbers.size() % 2 != 0) {
            ok = false;
            break;
        }
        for (qsizetype i = 0; i < numbers.size(); i += 2) {
            const QPointF point(numbers[i], numbers[i + 1]);
            // Only the first pair after M moves; further pairs draw lines, so "M 0 0 5 5" is a
            // move and a line.
            if (command == 'M' && i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        break;
    case 'C':
        if (numbers.size() % 6 != 0) {
            ok = false;
            break;
        }
        for (qsizetype i = 0; i < numbers.size(); i += 6)
            path.cubicTo(numbers[i], numbers[i + 1], numbers[i + 2], numbers[i + 3], numbers[i + 4],
                         numbers[i + 5]);
        break;
    case 'Z':
        path.closeSubpath();
        break;
    default:
        ok = false; // relative commands are not part of the mark's syntax
    }
    numbers.clear();
    return ok;
}

} // namespace

const QColor TavrinMark::backgroundTop = QColor(72, 67, 127);
const QColor TavrinMark::backgroundBottom = QColor(47, 43, 102);
const QColor TavrinMark::markLeading = QColor(162, 115, 221);
const QColor TavrinMark::markTrailing = QColor(111, 114, 227);

// A command runs when the next letter or the end of the text is reached, since only then are its
// numbers complete. Lowercase letters are matched too, so that flush() rejects them instead of
// their being skipped like separators.
QPainterPath TavrinMark::parse(const QString& data) {
    static const QRegularExpression token(R"([MLCZmlcz]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
    // The first letter flushes this initial command with no numbers, which adds nothing to the
    // path.
    QChar command = 'M';
    QList<double> numbers;
    QPainterPath path;
    auto matches = token.globalMatch(data);
    while (matches.hasNext()) {
        const QString text = matches.next().captured();
        if (text[0].isLetter()) {
            if (!flush(command, numbers, path))
                return {};
            command = text[0];
            continue;
        }
        bool isNumber = false;
        const double value = text.toDouble(&isNumber);
        if (isNumber)
            numbers.append(value);
    }
    // The last command has no letter after it, so it is flushed here.
    if (!flush(command, numbers, path) || path.isEmpty())
        return {};
    return path;
}

const QPainterPath& TavrinMark::path() {
    static const QPainterPath mark = parse(kMarkData);
    return mark;
}

QPainterPath TavrinMark::fit(const QPainterPath& path, const QRectF& rect) {
    const QRectF box = path.boundingRect();
    // A box without width or height would mean dividing by zero, so such a path comes back
    // unscaled.
    if (!(box.width() > 0 && box.height() > 0))
        return path;
    // The smaller ratio keeps the proportions and fits both sides: a box of 88 by 86 in a 16 by 16
    // rectangle is scaled by 16 / 88, about 0.18.
    const double scale = std::min(rect.width() / box.width(), rect.height() / box.height());
    QTransform transform;
    // The transforms apply to points in reverse order: the box centre moves to the origin, is
    // scaled there, then moves to the rectangle's centre.
    transform.translate(rect.center().x(), rect.center().y());
    transform.scale(scale, scale);
    transform.translate(-box.center().x(), -box.center().y());
    return transform.map(path);
}

QPainterPath TavrinMark::pathFittedIn(const QRectF& rect) {
    return fit(path(), rect);
}

QIcon TavrinMark::menuBarImage(qreal devicePixelRatio) {
    const int side = 18;
    QPixmap pixmap(qRound(side * devicePixelRatio), qRound(side * devicePixelRatio));
    // At a ratio of 2 the pixmap has 36 pixels a side, while the painter still works in 18 units.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath mark = pathFittedIn(QRectF(0, 0, side, side).adjusted(1, 1, -1, -1));
    // The inner circle is drawn in the opposite direction to the outer one, so their windings
    // cancel and the hole stays open. Reversing either would fill it.
    mark.setFillRule(Qt::WindingFill);
    painter.fillPath(mark, Qt::black);
    painter.end();
    QIcon icon(pixmap);
    icon.setIsMask(true);
    return icon;
}

void TavrinMark::paintIcon(QPainter& painter, const QRectF& rect) {
    const double size = std::min(rect.width(), rect.height());
    // A 40 by 20 rectangle at the origin gives a 20 by 20 square starting at x = 10.
    const QRectF square(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size);
    // Saved and restored so that the caller's painter keeps its own render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(square.topLeft(), square.bottomLeft());
    background.setColorAt(0, backgroundTop);
    background.setColorAt(1, backgroundBottom);
    QPainterPath rounded;
    rounded.addRoundedRect(square, 0.24 * size, 0.24 * size);
    painter.fillPath(rounded, background);

    // For a size of 100 the mark gets the inner 68 by 68, inside corners of radius 24.
    const double inset = 0.16 * size;
    QPainterPath mark = pathFittedIn(square.adjusted(inset, inset, -inset, -inset));
    mark.setFillRule(Qt::WindingFill);
    QLinearGradient markFill(square.topLeft(), square.topRight());
    markFill.setColorAt(0, markLeading);
    markFill.setColorAt(1, markTrailing);
    painter.fillPath(mark, markFill);
    painter.restore();
}

} // namespace orbel
