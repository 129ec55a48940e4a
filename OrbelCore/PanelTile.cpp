/*
 * Draws an on/off tile from stored text, symbol and state, and reports its size using the same
 * fonts it paints with. The text setters bound their input and ask for a new layout, while setOn
 * only repaints, because the state affects colours alone. titleScale feeds both shownTitle and
 * paintEvent, so the cut text and the painter's scale must stay in step. A click goes through
 * PlainButton to the action; the tile never flips its own state.
 */
#include "PanelTile.h"

#include "Platform/TextBounds.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace orbel {

namespace {

constexpr qreal kTileVerticalPadding = 8;
constexpr qreal kTileSpacing = 4;
constexpr qreal kTileSymbolFontSize = 17;
constexpr qreal kSymbolFrameHeight = 22;
constexpr qreal kTileTitleFontSize = 11;
constexpr qreal kCaptionFontSize = 10;
constexpr qreal kMinimumTitleScale = 0.8;
constexpr qreal kTileCornerRadius = 9;
constexpr qreal kTileOffOpacity = 0.06;
constexpr qreal kTileOffHoverOpacity = 0.12;
constexpr qreal kCaptionOnOpacity = 0.8;
constexpr int kTileMinimumWidth = 40;

QFont tileTitleFont() {
    return theme::systemFont(kTileTitleFontSize, QFont::Medium);
}
QFont captionFont() {
    return theme::systemFont(kCaptionFontSize);
}

} // namespace

PanelTile::PanelTile(const QString& title, const QString& symbol, const std::optional<QString>& caption,
                     bool isOn, const Tint& tint, std::function<void()> action, QWidget* parent)
    : PlainButton(std::move(action), parent), m_title(platform::boundedText(title)), m_symbol(symbol),
      m_caption(caption ? std::optional(platform::boundedText(*caption)) : std::nullopt), m_isOn(isOn),
      m_tint(tint) {
    // The fixed vertical policy holds the tile to the height from sizeHint, while its width
    // follows the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

void PanelTile::setOn(bool isOn) {
    if (m_isOn == isOn)
        return;
    m_isOn = isOn;
    update();
}

void PanelTile::setTitle(const QString& title) {
    m_title = platform::boundedText(title);
    setAccessibleName(m_title);
    updateGeometry();
    update();
}

// Gaining or losing a caption changes the hinted height, so the layout must be told. An empty
// string counts as no caption.
void PanelTile::setCaption(const std::optional<QString>& caption) {
    m_caption = caption ? std::optional(platform::boundedText(*caption)) : std::nullopt;
    updateGeometry();
    update();
}

QBrush PanelTile::background() const {
    if (m_isOn)
        return theme::tintGradient(m_tint, QRectF(rect()));
    return theme::primary(isHovering() ? kTileOffHoverOpacity : kTileOffOpacity);
}

// For a title 100 wide, a tile 90 wide gives 0.9; a tile 60 wide would give 0.6 but is held at
// 0.8, and shownTitle cuts the rest. An empty title returns 1.0 before the division.
qreal PanelTile::titleScale() const {
    const qreal natural = QFontMetricsF(tileTitleFont()).horizontalAdvance(m_title);
    if (natural <= width() || natural <= 0)
        return 1.0;
    return std::max(kMinimumTitleScale, width() / natural);
}

// Only the title may shrink, so the caption counts at its full width. A title 100 wide needs 80
// and yields 81, one pixel more than the rounded-up measure.
int PanelTile::wholeTextWidth() const {
    qreal width = QFontMetricsF(tileTitleFont()).horizontalAdvance(m_title) * kMinimumTitleScale;
    if (hasCaption())
        width = std::max(width, QFontMetricsF(captionFont()).horizontalAdvance(*m_caption));
    return std::max(kTileMinimumWidth, qCeil(width) + 1);
}

// The limit is in unscaled units: at scale 0.8 a tile 60 wide cuts the title to 75, which is drawn
// as 60.
QString PanelTile::shownTitle() const {
    return QFontMetricsF(tileTitleFont()).elidedText(m_title, Qt::ElideRight, width() / titleScale());
}

std::optional<QString> PanelTile::shownCaption() const {
    if (!hasCaption())
        return std::nullopt;
    return QFontMetricsF(captionFont()).elidedText(*m_caption, Qt::ElideRight, width());
}

QSize PanelTile::sizeHint() const {
    const QFontMetricsF title(tileTitleFont());
    const QFontMetricsF caption(captionFont());
    qreal height =
        kTileVerticalPadding + kSymbolFrameHeight + kTileSpacing + title.height() + kTileVerticalPadding;
    if (hasCaption())
        height += kTileSpacing + caption.height();
    // Tiles take all the width they are offered and share a row equally, whatever their
    // titles: a long title shrinks and is cut instead of widening its tile.
    return QSize(kTileMinimumWidth, qCeil(height));
}

QSize PanelTile::minimumSizeHint() const {
    return sizeHint();
}

void PanelTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(theme::roundedRect(bounds, kTileCornerRadius), background());

    const QColor foreground = m_isOn ? theme::white() : theme::primary();
    qreal y = kTileVerticalPadding;
    theme::paintSymbol(painter, m_symbol, QPointF(bounds.center().x(), y + kSymbolFrameHeight / 2),
                       kTileSymbolFontSize, foreground);
    y += kSymbolFrameHeight + kTileSpacing;

    // A long title first shrinks a little, then is cut with an ellipsis.
    const QFont title = tileTitleFont();
    const QFontMetricsF titleMetrics(title);
    const qreal scale = titleScale();
    painter.save();
    painter.setFont(title);
    painter.setPen(foreground);
    // With the origin at the title's centre, scaling shrinks the text towards the middle of its
    // line. The restore below puts the caption back into unscaled coordinates.
    painter.translate(bounds.center().x(), y + titleMetrics.height() / 2);
    painter.scale(scale, scale);
    const qreal room = bounds.width() / scale;
    painter.drawText(QRectF(-room / 2, -titleMetrics.height() / 2, room, titleMetrics.height()),
                     Qt::AlignCenter, shownTitle());
    painter.restore();
    // Advances by the unscaled height, so a shrunk title does not shift the caption and the total
    // agrees with sizeHint.
    y += titleMetrics.height();

    if (hasCaption()) {
        y += kTileSpacing;
        const QFont caption = captionFont();
        const QFontMetricsF captionMetrics(caption);
        painter.setFont(caption);
        painter.setPen(m_isOn ? theme::white(kCaptionOnOpacity) : theme::secondary());
        painter.drawText(QRectF(0, y, bounds.width(), captionMetrics.height()), Qt::AlignCenter,
                         *shownCaption());
    }
}

} // namespace orbel
