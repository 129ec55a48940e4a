/*
 * Builds and paints a toast: a dark translucent rounded background with a mark on the left and a
 * single line of text. The constructor chooses the mark, a colour swatch or a symbol, and hands
 * both children to a horizontal layout. The background is painted here, and the child widgets then
 * draw over it. The message and mark are fixed at construction, while the text's elision is worked
 * out again at every paint from the label's current width.
 */
#include "ToastContent.h"

#include "Platform/TextBounds.h"

#include "SymbolIcons.h"
#include "SystemColor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace orbel {

namespace {

constexpr int kMarkSize = 16;
constexpr int kSymbolSize = 15;
// The mark's box is one pixel larger than the symbol, which is centred in it; a swatch fills the
// whole box, so the text starts at the same x either way.
constexpr qreal kToastCornerRadius = 12;

// A one-line text that shows as much of the message as fits, ending in an ellipsis.
class ElidedLabel : public QWidget {
public:
    // The bounded text is what is kept, so the accessible name, text() and the size hint agree on
    // it even when it differs from the message passed in.
    explicit ElidedLabel(const QString& text, QWidget* parent)
        : QWidget(parent), m_text(platform::boundedText(text)) {
        setObjectName("toastLabel");
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QString text() const { return m_text; }
    QString shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }

    QSize sizeHint() const override {
        const QFontMetrics metrics = fontMetrics();
        // One pixel of slack over the measured advance, so the preferred width is not right at the
        // limit where elision begins.
        return QSize(metrics.horizontalAdvance(m_text) + 1, metrics.height());
    }
    // A minimum width of 0 lets the layout shrink the label below its text, which is what brings
    // the ellipsis into play.
    QSize minimumSizeHint() const override { return QSize(0, fontMetrics().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QColor(255, 255, 255, 230));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, shownText());
    }

private:
    QString m_text;
};

// A small filled circle with a faint white ring.
class Swatch : public QWidget {
public:
    Swatch(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) {
        setObjectName("toastSwatch");
        setFixedSize(kMarkSize, kMarkSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(m_color);
        painter.setPen(QPen(QColor(255, 255, 255, qRound(0.35 * 255)), 1));
        // Inset by half the pen width: the outline runs from 0.5 to 15.5, so the 1-pixel ring
        // covers 0 to 16 and is not cut off at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor m_color;
};

} // namespace

QColor ToastContent::symbolTint(const QString& symbol) {
    // A case-sensitive substring test, so a name such as "exclamationmark.triangle" gets orange.
    // The dark variant is requested outright because the toast's background is dark in either
    // appearance.
    if (symbol.contains("exclamation"))
        return systemColor(SystemColor::orange, true);
    return QApplication::palette().color(QPalette::Highlight);
}

ToastContent::ToastContent(const QString& message, const QString& symbol, const std::optional<QColor>& swatch,
                           QWidget* parent)
    : QWidget(parent) {
    setObjectName("toastContent");

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(14, 10, 16, 10);

    // A swatch takes precedence: when one is given, `symbol` is not used.
    if (swatch) {
        layout->addWidget(new Swatch(*swatch, this), 0, Qt::AlignVCenter);
    } else {
        // An unknown symbol leaves an empty mark of the same size, so the text does not move.
        auto* mark = new QLabel(this);
        mark->setObjectName("toastSymbol");
        mark->setFixedSize(kMarkSize, kMarkSize);
        mark->setAlignment(Qt::AlignCenter);
        // The application's ratio is the highest among the screens, and the pixmap is made just
        // once, here, before the toast has a place on a screen.
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        if (SymbolIcons::svgPath(symbol))
            mark->setPixmap(SymbolIcons::pixmap(symbol, kSymbolSize, symbolTint(symbol), ratio));
        layout->addWidget(mark, 0, Qt::AlignVCenter);
    }

    auto* label = new ElidedLabel(message, this);
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    // The label alone has a stretch factor, so it takes the width left over by the mark, spacing
    // and margins.
    layout->addWidget(label, 1);
}

void ToastContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kToastCornerRadius, kToastCornerRadius);
    painter.fillPath(path, QColor(30, 30, 32, 224));
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
    painter.drawPath(path);
}

} // namespace orbel
