/*
 * Draws the choice prompt: a dark rounded window, a cell for each target, and the symbol and text
 * that stand for the link. The window decides nothing itself; it passes keys, Escape and the loss
 * of activation to callbacks, each of which may be unset. Two flags follow its activation across
 * events, and forgetActivation resets them for new content. Cells paint from their face and their
 * own flags, and a setter asks for a repaint when its flag really changes.
 */
#include "PromptViews.h"

#include "OrbelCore/TextElision.h"
#include "OrbelCore/Theme.h"

#include <QKeyEvent>
#include <QPainter>


namespace orbel::browser {

namespace {
constexpr qreal kPromptCornerRadius = 24;
constexpr int kCellWidth = 92;
constexpr int kNameLines = 2;
constexpr int kNameLineHeight = 16;
// Adds up to 128: top margin 10, artwork 64, gap 5, dot 4, gap 5, two name lines of 16, bottom
// margin 8. TargetCell::paintEvent places its parts with the same numbers, so the two must change
// together.
constexpr int kCellHeight = 10 + 64 + 5 + 4 + 5 + kNameLines * kNameLineHeight + 8;
constexpr qreal kCellRadius = 16;
constexpr qreal kNameSize = 12;
} // namespace

PromptWindow::PromptWindow(QWidget* parent) : QWidget(parent) {
    // Leaves the corners outside the shape filled by paintEvent see-through instead of square.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    // Dark whatever the desktop's appearance.
    QPalette dark = palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    setPalette(dark);
}

void PromptWindow::keyPressEvent(QKeyEvent* event) {
    if (onKey && onKey(event))
        return;
    if (event->key() == Qt::Key_Escape && onCancel) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// If the window is still active at this point, no new activation event sets m_wasActive, so the
// next loss asks for the keyboard back instead of dismissing.
void PromptWindow::forgetActivation() {
    m_wasActive = false;
    m_reclaimed = false;
}

void PromptWindow::changeEvent(QEvent* event) {
    // A loss before any activation asks for the keyboard once; a second such loss does nothing, so
    // the window does not keep fighting for it. A gain followed by a loss calls onDeactivate.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            m_wasActive = true;
        } else if (m_wasActive) {
            if (onDeactivate)
                onDeactivate();
        } else if (!m_reclaimed) {
            // Lost before this content ever had the keyboard (a browser opening the previous
            // link takes it): asked for once more, never counted as the user's answer.
            m_reclaimed = true;
            raise();
            activateWindow();
        }
    }
    QWidget::changeEvent(event);
}

void PromptWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kPromptCornerRadius), QColor(30, 30, 32, 240));
    painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
    // The pen is 1 wide and centred on its path; the inset of 0.5 keeps the whole stroke inside
    // the widget.
    painter.drawPath(theme::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPromptCornerRadius));
}

TargetCell::TargetCell(TargetFace face, bool running, int number, QWidget* parent)
    : QAbstractButton(parent), m_face(std::move(face)), m_running(running) {
    setToolTip(QString("%1 (%2)").arg(m_face.name).arg(number));
    setAccessibleName(m_face.name);
    // A click on a cell leaves the focus where it is, so keys keep reaching the window.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TargetCell::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TargetCell::setNameAlwaysShown(bool shown) {
    if (m_nameAlwaysShown == shown)
        return;
    m_nameAlwaysShown = shown;
    update();
}

QSize TargetCell::sizeHint() const {
    return {kCellWidth, kCellHeight};
}

void TargetCell::enterEvent(QEnterEvent* event) {
    if (onHover)
        onHover();
    QAbstractButton::enterEvent(event);
}

QStringList TargetCell::nameLines(const QString& name) {
    // The width leaves 6 on either side, 80 of 92. Font and width must match those paintEvent
    // draws with, or lines would overrun.
    return wrappedLines(name, theme::systemFont(kNameSize, QFont::DemiBold), kCellWidth - 12, kNameLines);
}

void TargetCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_selected)
        painter.fillPath(theme::roundedRect(QRectF(rect()), kCellRadius), QColor(255, 255, 255, 36));

    const QRectF art((width() - 64) / 2.0, 10, 64, 64);
    if (m_face.picture) {
        const QRectF picture = QRectF(0, 0, 52, 52).translated(art.center() - QPointF(26, 26));
        const QPainterPath shape = theme::roundedRect(picture, 12);
        painter.save();
        painter.setClipPath(shape);
        // Scaled in device pixels to cover the square, then cropped to its middle. At a ratio of
        // 2, a 200x100 picture becomes 208x104, and the source starts at x = 52 and is 104 wide.
        const QImage scaled =
            m_face.picture->scaled(picture.size().toSize() * devicePixelRatioF(),
                                   Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRectF source((scaled.width() - picture.width() * devicePixelRatioF()) / 2,
                            (scaled.height() - picture.height() * devicePixelRatioF()) / 2,
                            picture.width() * devicePixelRatioF(), picture.height() * devicePixelRatioF());
        painter.drawImage(picture, scaled, source);
        painter.restore();
        painter.setPen(QPen(QColor(255, 255, 255, 31), 1));
        painter.drawPath(theme::roundedRect(picture.adjusted(0.5, 0.5, -0.5, -0.5), 12));
        // The browser's icon as a badge sticking out of the picture's corner.
        const QRectF badge(picture.right() - 26 + 7, picture.bottom() - 26 + 7, 26, 26);
        // In a cell 92 wide the picture ends at (72, 68) and the badge at (79, 75), just above the
        // dot, which starts at 79.
        m_face.appIcon.paint(&painter, badge.toRect());
    } else if (!m_face.appIcon.isNull()) {
        m_face.appIcon.paint(&painter, art.toRect());
    } else {
        // A browser whose entry names no icon still shows as one.
        theme::paintSymbol(painter, "globe", art.center(), 44, QColor(255, 255, 255, 200));
    }

    // Worked out even when no dot is drawn, because the name's position is measured from it and
    // must not shift with the running state.
    const QRectF dot(width() / 2.0 - 2, art.bottom() + 5, 4, 4);
    if (m_running) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 140));
        painter.drawEllipse(dot);
    }
    if (showsName()) {
        // A name shown beside the highlighted one's is a little dimmer.
        painter.setPen(m_selected ? QColor(Qt::white) : QColor(255, 255, 255, 190));
        // A long name takes a second line, then loses its end.
        painter.setFont(theme::systemFont(kNameSize, QFont::DemiBold));
        QRectF line(6, dot.bottom() + 5, width() - 12, kNameLineHeight);
        for (const QString& text : nameLines(m_face.name)) {
            painter.drawText(line, Qt::AlignCenter, text);
            line.translate(0, kNameLineHeight);
        }
    }
}

LinkLine LinkLine::of(const QUrl& link) {
    if (link.isLocalFile())
        return {"doc", link.fileName()};
    const QString symbol = link.scheme() == "https" ? "lock.fill" : "globe";
    // The encoded form keeps an international host in its "xn--" spelling, so it cannot pass for a
    // similar-looking one. A link without a host falls back to its whole text.
    QString text = link.host(QUrl::FullyEncoded);
    if (text.isEmpty())
        text = QString::fromUtf8(link.toEncoded());
    if (text.startsWith("www."))
        text.remove(0, 4);
    return {symbol, text};
}

} // namespace orbel::browser
