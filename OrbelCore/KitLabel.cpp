/*
 * Lays out and paints a text label, keeping the costly results of breaking and shaping. A change
 * of text or of breaking mode drops what the label itself remembers; size hints and painting then
 * ask lines, which looks in the label's own few widths, then in a cache shared by all labels, and
 * breaks the text when both miss. Shared entries need no clearing on a change, since their keys
 * hold what the result depends on and a changed label asks under another key.
 */
#include "KitLabel.h"

#include "TextElision.h"
#include "Theme.h"

#include "Platform/TextBounds.h"

#include <QCache>
#include <QPainter>
#include <QStaticText>
#include <QtMath>

namespace orbel {

namespace {
constexpr int kLabelMinimumWidth = 24;
constexpr std::size_t kRememberedWidths = 3;
constexpr int kSharedLayouts = 512;

// Lines and natural widths worked out by any label, by text, font, width and way of breaking:
// a list gives its labels other entries as a query changes and back, and shaping is costly.
struct SharedLayouts {
    // Entries are inserted at the default cost of 1, so the limit counts entries: past 512, QCache
    // deletes the least recently used.
    QCache<QString, QStringList> lines{kSharedLayouts};
    QCache<QString, qreal> naturalWidths{kSharedLayouts};
};

SharedLayouts& sharedLayouts() {
    static SharedLayouts layouts;
    return layouts;
}
} // namespace

KitLabel::KitLabel(const QString& text, const QFont& font, Style style, QWidget* parent)
    : QWidget(parent), m_text(text), m_laidOut(platform::boundedText(text)), m_font(font), m_style(style) {
    setFont(font);
    setAccessibleName(m_laidOut);
    updatePolicy();
}

void KitLabel::setText(const QString& text) {
    if (m_text == text)
        return;
    m_text = text;
    m_laidOut = boundedForLayout();
    // Both belong to the old text and would go on answering for it: m_lines is searched by width
    // alone, and m_naturalWidth has no key at all.
    m_lines.clear();
    m_naturalWidth.reset();
    setAccessibleName(m_laidOut);
    updateGeometry();
    update();
}

void KitLabel::setTint(const std::optional<Tint>& tint) {
    // A tint alters no measurement, so the remembered lines stay and a repaint is enough.
    m_tint = tint;
    update();
}

QColor KitLabel::color() const {
    if (m_tint)
        return theme::color(*m_tint);
    switch (m_style) {
    case Style::primary:
        return theme::primary();
    case Style::secondary:
        return theme::secondary();
    case Style::tertiary:
        return theme::tertiary();
    }
    return theme::primary();
}

void KitLabel::setWraps(bool wraps) {
    m_wraps = wraps;
    // A limit left over would still count in heightFor: after setLineLimit(3, true), a single line
    // would keep the height of three.
    if (!wraps)
        m_lineLimit = 0;
    updatePolicy();
}

void KitLabel::setLineLimit(int lines, bool reserve) {
    // A limit of 1 means a single unwrapped line; 0 or a negative number wraps without limit.
    m_wraps = lines != 1;
    m_lineLimit = std::max(0, lines);
    m_reserveLines = reserve;
    updatePolicy();
}

void KitLabel::setMiddleCut(int lines) {
    // Set before setLineLimit, whose updatePolicy already bounds the text according to this flag.
    m_middleCut = true;
    setLineLimit(lines, false);
}

QString KitLabel::boundedForLayout() const {
    if (!m_middleCut || m_text.size() <= platform::kShownTextLimit)
        return platform::boundedText(m_text);
    // A cut address keeps its end: half the bound from each end, and the cut falls between them.
    const qsizetype half = platform::kShownTextLimit / 2;
    QString end = m_text.right(half);
    // Counting from the right can split a surrogate pair; its low half alone is no character, so
    // it is dropped.
    if (end.front().isLowSurrogate())
        end.remove(0, 1);
    return platform::boundedText(m_text, half) + end;
}

void KitLabel::updatePolicy() {
    m_laidOut = boundedForLayout();
    setAccessibleName(m_laidOut);
    m_lines.clear();
    m_naturalWidth.reset();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Kept in step with hasHeightForWidth, so the policy and the override give a layout the same
    // answer.
    policy.setHeightForWidth(m_wraps);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QStringList KitLabel::lines(qreal width) const {
    const auto known = std::find_if(m_lines.begin(), m_lines.end(),
                                    [width](const auto& entry) { return entry.first == width; });
    if (known != m_lines.end())
        return known->second;
    // New entries go to the front and a hit does not move its entry, so the one dropped is the
    // oldest inserted.
    if (m_lines.size() == kRememberedWidths)
        m_lines.pop_back();
    // The key holds each input of breakLines; without one of them, a label could get lines broken
    // for other settings. For width 200, wrapping, limit 2 and no middle cut, the part after the
    // font is "200", a separator and "1:2:0". m_reserveLines is left out because it changes only
    // the height.
    const QString key = QString("%1\x1f%2\x1f%3:%4:%5\x1f")
                            .arg(m_font.key(), QString::number(width), QString::number(int(m_wraps)),
                                 QString::number(m_lineLimit), QString::number(int(m_middleCut))) +
                        m_laidOut;
    auto& shared = sharedLayouts().lines;
    if (const QStringList* lines = shared.object(key)) {
        m_lines.emplace(m_lines.begin(), width, *lines);
    } else {
        m_lines.emplace(m_lines.begin(), width, breakLines(width));
        shared.insert(key, new QStringList(m_lines.front().second));
    }
    return m_lines.front().second;
}

QStringList KitLabel::breakLines(qreal width) const {
    const QFontMetricsF metrics(m_font);
    // Tested before m_wraps, because setMiddleCut(1) turns wrapping off and would otherwise be cut
    // at the right.
    if (m_middleCut) {
        return middleElidedLines(m_laidOut, std::max(1, m_lineLimit), width,
                                 [&metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    }
    if (!m_wraps)
        return {metrics.elidedText(m_laidOut, Qt::ElideRight, width)};
    return wrappedLines(m_laidOut, m_font, width, m_lineLimit);
}

int KitLabel::heightFor(int lineCount) const {
    if (m_reserveLines && m_lineLimit > 0)
        lineCount = std::max(lineCount, m_lineLimit);
    const QFontMetricsF metrics(m_font);
    // The first line takes the font height, each further one the line spacing by which paintEvent
    // advances: with 16 and 18, three lines need 16 + 2 × 18 = 52.
    return qCeil(metrics.height() + (lineCount - 1) * metrics.lineSpacing());
}

int KitLabel::heightForWidth(int width) const {
    return heightFor(lines(width).size());
}

QSize KitLabel::sizeHint() const {
    if (!m_naturalWidth) {
        const QString key = m_font.key() + "\x1f" + m_laidOut;
        auto& shared = sharedLayouts().naturalWidths;
        if (const qreal* width = shared.object(key)) {
            m_naturalWidth = *width;
        } else {
            m_naturalWidth = QFontMetricsF(m_font).horizontalAdvance(m_laidOut);
            shared.insert(key, new qreal(*m_naturalWidth));
        }
    }
    const int width = qCeil(*m_naturalWidth);
    // An empty text has natural width 0, so a wrapping label is measured at 1 instead.
    return QSize(width, m_wraps ? heightForWidth(std::max(width, 1)) : heightFor(1));
}

QSize KitLabel::minimumSizeHint() const {
    // The real height of wrapped text comes from heightForWidth once the width is known.
    return QSize(std::min(sizeHint().width(), kLabelMinimumWidth), heightFor(1));
}

void KitLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(m_font);
    painter.setPen(color());
    const QFontMetricsF metrics(m_font);
    qreal y = 0;
    for (const QString& line : lines(width())) {
        // The point is the top left corner of the text, not its baseline, so y starts at 0 with no
        // ascent added.
        painter.drawStaticText(QPointF(0, y), shapedLine(line));
        y += metrics.lineSpacing();
    }
}

QStaticText KitLabel::shapedLine(const QString& line) const {
    // Shaped once per text and font: lists repaint their labels at every change of the list.
    static QCache<QString, QStaticText> shaped(kSharedLayouts * 4);
    const QString key = m_font.key() + "\x1f" + line;
    if (const QStaticText* known = shaped.object(key))
        return *known;
    auto* text = new QStaticText(line);
    // The default format detects rich text, so a label containing tags would be drawn as markup.
    text->setTextFormat(Qt::PlainText);
    text->prepare(QTransform(), m_font);
    shaped.insert(key, text);
    // The cache owns the pointer and may delete it at a later insert, so callers get a copy.
    return *text;
}

} // namespace orbel
