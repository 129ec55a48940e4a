/*
 * Builds the row of one entry: a square preview, the title, and a pin and source application when
 * the entry has them. The constructor picks the swatch or loads the thumbnail and lays out the
 * children, and the preview later paints from what the row holds. The row keeps its own copy of
 * the entry and has no way to take another, so showing a changed entry needs a new row.
 */
#include "ClipLine.h"

#include "ClipboardMenu.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cctype>

namespace orbel::ambrix {

namespace {
constexpr int kPreviewSide = 22;
constexpr qreal kPreviewRadius = 5;
constexpr int kClipLineSpacing = 8;
constexpr int kPinSide = 10;
} // namespace

// The pin at the end of a pinned entry's row.
class PinMark : public QWidget {
public:
    PinMark() { setFixedSize(kPinSide, kPinSide); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        theme::paintSymbol(painter, "pin.fill", QRectF(rect()).center(), kPinSide, theme::secondary());
    }
};

// Reads the row's swatch, thumbnail and entry through a reference at every paint instead of
// copying them. As a child of that row it is destroyed along with it.
class ClipLine::Preview : public QWidget {
public:
    explicit Preview(ClipLine& line) : QWidget(&line), m_line(line) {
        setFixedSize(kPreviewSide, kPreviewSide);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame = rect();
        painter.setClipPath(theme::roundedRect(frame, kPreviewRadius));
        // The order sets the fallback: an image whose file could not be read has a null thumbnail,
        // and a colour whose code was refused has no swatch, so both end at the kind's symbol.
        if (m_line.m_swatch) {
            painter.fillRect(frame, *m_line.m_swatch);
        } else if (!m_line.m_thumbnail.isNull()) {
            // Filling the square; the clip cuts what goes over.
            const QSize filled = m_line.m_thumbnail.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
            // Centres the enlarged picture, so the offsets may be negative: a 200 × 100 thumbnail
            // scales to 44 × 22 and starts at x = -11, which trims both sides equally.
            const QRectF target(QPointF((width() - filled.width()) / 2.0, (height() - filled.height()) / 2.0),
                                filled);
            painter.drawImage(target, m_line.m_thumbnail);
        } else {
            painter.fillRect(frame, theme::primary(0.07));
            theme::paintSymbol(painter, ClipboardMenu::kindSymbol(m_line.m_item.kind), frame.center(), 12,
                               theme::secondary());
        }
    }

private:
    ClipLine& m_line;
};

ClipLine::ClipLine(const ClipItem& item, const QString& thumbnailFolder, QWidget* parent)
    : QWidget(parent), m_item(item) {
    if (item.kind == ClipKind::color && item.text)
        m_swatch = color(*item.text);
    // Read from disk every time the row is made.
    if (item.kind == ClipKind::image)
        m_thumbnail = QImage(thumbnailFolder + "/" + idText(item.id) + "-thumb.png");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kClipLineSpacing);
    layout->addWidget(new Preview(*this));
    // The stretch of 1 gives the title the spare width and so pushes the pin and the source to the
    // right end.
    layout->addWidget(new KitLabel(title(), theme::systemFont(12), KitLabel::Style::primary), 1);
    layout->addSpacing(6);
    if (item.pinned)
        layout->addWidget(new PinMark);
    if (item.sourceAppName) {
        auto* source = new KitLabel(*item.sourceAppName, theme::systemFont(10), KitLabel::Style::tertiary);
        // With the full text width as its minimum, the application name is not squeezed by the
        // layout when the row is narrow.
        source->setMinimumWidth(source->sizeHint().width());
        layout->addWidget(source);
    }
}

QString ClipLine::title() const {
    const QString title = m_item.menuTitle();
    return title.isEmpty() ? "(vazio)" : title;
}

// Stricter than formatting::hexColor: three-digit and eight-digit codes and a leading "+" are
// refused, and such an entry shows its symbol.
std::optional<QColor> ClipLine::color(const QString& text) {
    QString hex = text.trimmed();
    if (hex.startsWith('#'))
        hex.remove(0, 1);
    // The range test must come first, because std::isxdigit is only defined for unsigned char
    // values and EOF. An empty string passes this test and is refused by the size check below.
    const bool digits = std::all_of(hex.begin(), hex.end(),
                                    [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); });
    if (hex.size() != 6 || !digits)
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    // Red is the highest byte: "3366CC" gives 51, 102, 204.
    return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

} // namespace orbel::ambrix
