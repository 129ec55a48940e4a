#include "TextBlock.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orbel::vistrel {

namespace {

// Fonts are made this many times larger than asked and scaled back: font pixel sizes are whole
// numbers, annotation sizes are not (a counter digit of 17.25 points), and a large font measures
// with design metrics, free of hinting at small sizes.
constexpr double kReference = 16;

QString family() {
    static const QString name = [] {
        const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        const QString rounded = system + QStringLiteral(" Rounded");
        return QFontDatabase::hasFamily(rounded) ? rounded : system;
    }();
    return name;
}

// Runs `use` on one line laid out as the block measures and draws it.
template <typename Use> auto onLaidLine(const QString& text, const QFont& font, Use use) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return use(line);
}

} // namespace

QFont TextBlock::font(int pixelSize, QFont::Weight weight) {
    QFont font(family());
    font.setPixelSize(std::max(1, pixelSize));
    font.setWeight(weight);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextBlock::TextBlock(const QString& text, double pointSize, QFont::Weight weight)
    : m_lines(text.split(QLatin1Char('\n'))) {
    const double size = std::isfinite(pointSize) ? std::clamp(pointSize, 1.0, 4096.0) : 1.0;
    m_font = font(static_cast<int>(std::lround(size * kReference)), weight);

    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent() / kReference;
    m_lineSpacing = metrics.lineSpacing() / kReference;
    double width = 0;
    for (const QString& line : std::as_const(m_lines))
        width = std::max(width, metrics.horizontalAdvance(line) / kReference);
    m_size = QSizeF(width, m_lineSpacing * m_lines.size());
}

QPainterPath TextBlock::path(QPointF topLeft) const {
    QPainterPath glyphs;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].isEmpty())
            continue;
        const double baseline = (m_ascent + m_lineSpacing * static_cast<double>(i)) * kReference;
        glyphs.addText(QPointF(0, baseline), m_font, m_lines[i]);
    }
    QTransform toPoints;
    toPoints.translate(topLeft.x(), topLeft.y());
    toPoints.scale(1 / kReference, 1 / kReference);
    return toPoints.map(glyphs);
}

QRectF TextBlock::caret(qsizetype line, qsizetype column) const {
    const qsizetype row = std::clamp<qsizetype>(line, 0, m_lines.size() - 1);
    const QString& text = m_lines[row];
    const int at = static_cast<int>(std::clamp<qsizetype>(column, 0, text.size()));
    const double x = onLaidLine(
        text, m_font, [at](const QTextLine& laid) { return laid.isValid() ? laid.cursorToX(at) : 0; });
    return QRectF(x / kReference, m_lineSpacing * static_cast<double>(row), 0, m_lineSpacing);
}

qsizetype TextBlock::position(QPointF point) const {
    const double y = std::isfinite(point.y()) ? point.y() / m_lineSpacing : 0;
    const qsizetype row =
        static_cast<qsizetype>(std::clamp(std::floor(y), 0.0, static_cast<double>(m_lines.size() - 1)));
    qsizetype offset = 0;
    for (qsizetype i = 0; i < row; ++i)
        offset += m_lines[i].size() + 1;
    const double x = std::isfinite(point.x()) ? point.x() * kReference : 0;
    return offset + onLaidLine(m_lines[row], m_font,
                               [x](const QTextLine& laid) { return laid.isValid() ? laid.xToCursor(x) : 0; });
}

} // namespace orbel::vistrel
