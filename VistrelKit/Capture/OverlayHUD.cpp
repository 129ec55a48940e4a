/*
 * Lays out, draws and hit-tests the strip from a single computed layout, so that clicks land on
 * what is painted. The layout is worked out again on each request from the fonts and the session's
 * current mode, and nothing of it is stored. A click only asks the session for another mode or
 * emits a signal; the session's modeChanged signal is what resizes, recentres and repaints the
 * strip. Without a session it paints nothing and ignores clicks.
 */
#include "OverlayHUD.h"

#include "OverlaySession.h"

#include "OrbelCore/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace orbel::vistrel {

namespace {
// What one mode button shows. The key is only drawn here; this widget handles no key presses.
struct ModeLook {
    CaptureMode mode;
    const char* symbol;
    QString title;
    QString key;
};

// The order is the buttons' order from left to right. Layout::modeButtons is filled in the same
// order, so an index into one is valid for the other.
const ModeLook kModes[] = {
    {CaptureMode::area, "rectangle.dashed", "Área", "A"},
    {CaptureMode::window, "macwindow", "Janela", "J"},
    {CaptureMode::element, "square.on.square.dashed", "Elemento", "E"},
    {CaptureMode::text, "text.viewfinder", "Texto", "T"},
};

constexpr double kSymbolSize = 14;
constexpr double kSpacing = 6;
constexpr double kRowSpacing = 4;
constexpr double kRowPadding = 5;
constexpr double kButtonPadX = 10;
constexpr double kButtonPadY = 6;
constexpr double kKeyPadX = 4;
constexpr double kKeyPadY = 1;
// A line one point wide with four points of air on each side, 9 in all.
constexpr double kDividerWidth = 1 + 2 * 4;
constexpr double kDividerHeight = 18;
constexpr double kEscTrailing = 8;
constexpr double kHintPadX = 10;
constexpr double kHintPadY = 4;
constexpr double kStackSpacing = 6;

QFont titleFont() {
    return theme::systemFont(13, QFont::Medium);
}
QFont keyFont() {
    return theme::systemFont(10, QFont::DemiBold);
}
QFont escFont() {
    return theme::systemFont(11, QFont::Medium);
}
QFont hintFont() {
    return theme::systemFont(11.5, QFont::Medium);
}

// Used both to lay out and to paint, so positions advance by the same widths in both; measuring in
// another way in one place would shift the content.
double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The key's text plus its padding; layout needs the width, painting the whole size.
QSizeF keyBadgeSize(const QString& key) {
    const QFontMetricsF metrics(keyFont());
    return QSizeF(metrics.horizontalAdvance(key) + 2 * kKeyPadX, metrics.height() + 2 * kKeyPadY);
}

// Width of a button's content: symbol, title, badge.
double modeContentWidth(const ModeLook& look) {
    return kSymbolSize + kSpacing + textWidth(titleFont(), look.title) + kSpacing +
           keyBadgeSize(look.key).width();
}

const QString kFullScreenTitle = QStringLiteral("Tela inteira");
const QString kReturnMark = QStringLiteral("↩");
const QString kEsc = QStringLiteral("Esc");

// Must match what paintEvent draws for this button: symbol, title and the return mark, which has
// no badge and so no padding of its own.
double fullScreenContentWidth() {
    return kSymbolSize + kSpacing + textWidth(titleFont(), kFullScreenTitle) + kSpacing +
           textWidth(keyFont(), kReturnMark);
}

// The wording depends on whether the selection is for a recording. The lines differ in length,
// which is why a mode change alters the strip's size.
QString hintFor(CaptureMode mode, bool recording) {
    switch (mode) {
    case CaptureMode::area:
        return recording ? "Arraste a área que vai ser gravada · J grava uma janela inteira"
                         : "Arraste para selecionar · segure Espaço para mover · Shift deixa quadrado";
    case CaptureMode::window:
        return recording ? "Clique na janela que vai ser gravada"
                         : "Clique na janela · arraste para escolher uma área";
    case CaptureMode::element:
        return recording ? "Clique no elemento que vai ser gravado"
                         : "Clique no elemento · role ou use ↑ ↓ para trocar de nível";
    case CaptureMode::text:
        return recording ? "Arraste a área que vai ser gravada"
                         : "Arraste sobre o texto: ele vai para a área de transferência";
    }
    // Reached only by a value outside the four modes.
    return {};
}

QColor secondaryOnDark() {
    return QColor::fromRgbF(1, 1, 1, 0.55f);
}
} // namespace

OverlayHUD::OverlayHUD(QWidget* parent) : QWidget(parent) {
    // The strip paints just the row and the hint's capsule, so the overlay beneath shows through
    // around them.
    setAttribute(Qt::WA_TranslucentBackground);
}

void OverlayHUD::attach(OverlaySession& session) {
    // Leaves the former session first; attaching the same one twice would otherwise run the slot
    // twice for each change.
    detach();
    m_session = &session;
    // The hint line's width follows the mode; the bottom edge stays where it is.
    connect(&session, &OverlaySession::modeChanged, this, [this] {
        // Has to be read before the resize, which changes height(). With a bottom of 900 and a new
        // height of 70 the strip moves to y 830.
        const int bottom = y() + height();
        resize(sizeHint());
        if (parentWidget())
            move((parentWidget()->width() - width()) / 2, bottom - height());
        update();
    });
    // Only the size is set here; the position is left to the owner until the first mode change
    // moves the strip.
    resize(sizeHint());
    update();
}

void OverlayHUD::detach() {
    // The pointer reads null once the session is destroyed, and Qt has then dropped the connection
    // by itself.
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    m_session = nullptr;
}

// Also measured by layout(), so the capsule fits the text that is painted.
QString OverlayHUD::hintText() const {
    if (!m_session)
        return {};
    return hintFor(m_session->mode(), m_session->isRecordingSelection());
}

// Walks `x` from left to right, placing each part and stepping over it and its gap, as if the row
// began at zero. Only once the row and the hint are both measured is the row shifted to the
// middle.
OverlayHUD::Layout OverlayHUD::layout() const {
    Layout l;
    const double buttonHeight = QFontMetricsF(titleFont()).height() + 2 * kButtonPadY;
    double x = kRowPadding;
    for (const ModeLook& look : kModes) {
        const double width = modeContentWidth(look) + 2 * kButtonPadX;
        l.modeButtons.push_back(QRectF(x, kRowPadding, width, buttonHeight));
        x += width + kRowSpacing;
    }
    // A divider is shorter than the buttons, so it is centred on their height.
    l.dividers.push_back(
        QRectF(x, kRowPadding + (buttonHeight - kDividerHeight) / 2, kDividerWidth, kDividerHeight));
    x += kDividerWidth + kRowSpacing;
    const double fullWidth = fullScreenContentWidth() + 2 * kButtonPadX;
    l.fullScreen = QRectF(x, kRowPadding, fullWidth, buttonHeight);
    x += fullWidth + kRowSpacing;
    l.dividers.push_back(
        QRectF(x, kRowPadding + (buttonHeight - kDividerHeight) / 2, kDividerWidth, kDividerHeight));
    x += kDividerWidth + kRowSpacing;
    const double escWidth = textWidth(escFont(), kEsc);
    l.escape = QRectF(x, kRowPadding, escWidth, buttonHeight);
    // The row ends with extra space after "Esc" besides the usual padding, and no gap, as nothing
    // follows.
    x += escWidth + kEscTrailing + kRowPadding;
    const QSizeF rowSize(x, buttonHeight + 2 * kRowPadding);

    const QFontMetricsF hintMetrics(hintFont());
    const QSizeF hintSize(hintMetrics.horizontalAdvance(hintText()) + 2 * kHintPadX,
                          hintMetrics.height() + 2 * kHintPadY);
    // The wider of the two sets the width. A row of 500 above a hint of 540 is shifted by 20; a
    // row wider than the hint stays at zero.
    const double width = std::max(rowSize.width(), hintSize.width());
    // Everything centred in the stack.
    const double rowShift = (width - rowSize.width()) / 2;
    l.row = QRectF(QPointF(rowShift, 0), rowSize);
    for (QRectF& r : l.modeButtons)
        r.translate(rowShift, 0);
    for (QRectF& r : l.dividers)
        r.translate(rowShift, 0);
    l.fullScreen.translate(rowShift, 0);
    // Every rectangle of the row needs the shift; one left out would be drawn and clicked beside
    // its place. The hint below is centred directly.
    l.escape.translate(rowShift, 0);
    l.hint = QRectF(QPointF((width - hintSize.width()) / 2, rowSize.height() + kStackSpacing), hintSize);
    // Rounded up, since a widget has whole sizes and rounding down would cut off the last fraction
    // of a point.
    l.size = QSize(int(std::ceil(width)), int(std::ceil(l.hint.bottom())));
    return l;
}

QSize OverlayHUD::sizeHint() const {
    return layout().size;
}

// An empty rectangle for a mode that has no button.
QRectF OverlayHUD::modeButtonRect(CaptureMode mode) const {
    const Layout l = layout();
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        if (kModes[i].mode == mode)
            return l.modeButtons[i];
    }
    return {};
}

QRectF OverlayHUD::fullScreenButtonRect() const {
    return layout().fullScreen;
}

// Acts on the release of the left button. Gaps, dividers, "Esc" and the hint do nothing when
// clicked.
void OverlayHUD::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_session || event->button() != Qt::LeftButton)
        return;
    const Layout l = layout();
    const QPointF p = event->position();
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        if (l.modeButtons[i].contains(p)) {
            // Nothing is repainted here: that is left to the slot connected in attach.
            m_session->setMode(kModes[i].mode);
            return;
        }
    }
    if (l.fullScreen.contains(p))
        emit fullScreenRequested();
}

void OverlayHUD::paintEvent(QPaintEvent*) {
    if (!m_session)
        return;
    const Layout l = layout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The row on a dark material with a faint inner border.
    painter.fillPath(theme::roundedRect(l.row, 12), QColor(38, 38, 40, 235));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.12f), 1));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen's width so that the line stays inside the row, with the radius reduced
    // by the same half point to follow the corner.
    painter.drawPath(theme::roundedRect(l.row.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));

    const QColor accent = QApplication::palette().color(QPalette::Highlight);
    for (std::size_t i = 0; i < std::size(kModes); ++i) {
        const ModeLook& look = kModes[i];
        const QRectF& button = l.modeButtons[i];
        const bool current = look.mode == m_session->mode();
        // The current mode is marked by the fill alone; its text and symbol look like the others'.
        if (current) {
            QColor fill = accent;
            fill.setAlphaF(0.9f);
            painter.fillPath(theme::roundedRect(button, 8), fill);
        }
        const QColor foreground = Qt::white;
        double x = button.x() + kButtonPadX;
        const double mid = button.center().y();
        theme::paintSymbol(painter, look.symbol, QPointF(x + kSymbolSize / 2, mid), kSymbolSize, foreground);
        x += kSymbolSize + kSpacing;
        painter.setFont(titleFont());
        painter.setPen(foreground);
        const double titleWidth = textWidth(titleFont(), look.title);
        // One point wider than measured, as slack for rounding; `x` still advances by the measured
        // width, in step with the layout.
        painter.drawText(QRectF(x, button.y(), titleWidth + 1, button.height()), Qt::AlignVCenter,
                         look.title);
        x += titleWidth + kSpacing;
        const QSizeF badge = keyBadgeSize(look.key);
        const QRectF badgeRect(x, mid - badge.height() / 2, badge.width(), badge.height());
        painter.fillPath(theme::roundedRect(badgeRect, 3), QColor::fromRgbF(1, 1, 1, 0.12f));
        painter.setFont(keyFont());
        painter.setPen(secondaryOnDark());
        painter.drawText(badgeRect, Qt::AlignCenter, look.key);
    }

    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.2f), 1));
    // The rectangle includes the air around the line, so the line is drawn down its middle.
    for (const QRectF& divider : l.dividers)
        painter.drawLine(QPointF(divider.center().x(), divider.top()),
                         QPointF(divider.center().x(), divider.bottom()));

    double x = l.fullScreen.x() + kButtonPadX;
    const double mid = l.fullScreen.center().y();
    theme::paintSymbol(painter, "display", QPointF(x + kSymbolSize / 2, mid), kSymbolSize, Qt::white);
    x += kSymbolSize + kSpacing;
    painter.setFont(titleFont());
    painter.setPen(Qt::white);
    const double titleWidth = textWidth(titleFont(), kFullScreenTitle);
    painter.drawText(QRectF(x, l.fullScreen.y(), titleWidth + 1, l.fullScreen.height()), Qt::AlignVCenter,
                     kFullScreenTitle);
    x += titleWidth + kSpacing;
    painter.setFont(keyFont());
    painter.setPen(secondaryOnDark());
    // The mark takes what is left of the button, the right padding included, and starts at the
    // left of it.
    painter.drawText(QRectF(x, l.fullScreen.y(), l.fullScreen.right() - x, l.fullScreen.height()),
                     Qt::AlignVCenter, kReturnMark);

    // Sets no pen: "Esc" takes the dimmer white left by the return mark, so this must stay after
    // it.
    painter.setFont(escFont());
    painter.drawText(l.escape, Qt::AlignVCenter, kEsc);

    // Drawn apart from the row's material, as a capsule of its own below it.
    painter.fillPath(theme::capsule(l.hint), QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.setFont(hintFont());
    painter.setPen(Qt::white);
    painter.drawText(l.hint, Qt::AlignCenter, hintText());
}

} // namespace orbel::vistrel
