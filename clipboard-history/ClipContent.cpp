#include "ClipContent.h"

#include "ClipFormatting.h"
#include "FileTypeSymbol.h"
#include "HistoryStore.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"
#include "Platform/FileSystem.h"
#include "Platform/Services.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {

constexpr int kTextLines = 5;
constexpr int kAddressLines = 2;
constexpr int kSwatchSide = 26;
constexpr int kFileIconSide = 30;

// A symbol, a swatch or a picture drawn at a fixed size.
class ContentGlyph : public QWidget {
public:
    ContentGlyph(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw) : m_draw(std::move(draw)) {
        setFixedSize(size.toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        m_draw(painter, rect());
    }

private:
    std::function<void(QPainter&, const QRectF&)> m_draw;
};

ContentGlyph* symbolGlyph(const QString& symbol, qreal side, QColor color) {
    return new ContentGlyph(QSizeF(side, side),
                            [symbol, side, color](QPainter& painter, const QRectF& frame) {
                                theme::paintSymbol(painter, symbol, frame.center(), side * 0.8, color);
                            });
}

KitLabel* label(const QString& text, const QFont& font, KitLabel::Style style, int lines = 1) {
    auto* result = new KitLabel(text, font, style);
    if (lines > 1)
        result->setLineLimit(lines, false);
    return result;
}

QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void buildText(QWidget* owner, const ClipItem& item) {
    row(owner, 0)->addWidget(label(formatting::previewText(item.text), theme::systemFont(12.5),
                                   KitLabel::Style::primary, kTextLines));
}

void buildLink(QWidget* owner, const ClipItem& item) {
    const QString text = item.text.value_or(QString()).trimmed();
    auto* layout = row(owner, 8);
    layout->addWidget(symbolGlyph("link", 16, theme::color(SystemColor::blue)), 0, Qt::AlignTop);
    auto* lines = column(2);
    lines->addWidget(label(formatting::linkTitle(text), theme::systemFont(12.5, QFont::DemiBold),
                           KitLabel::Style::primary));
    auto* address = label(text, theme::systemFont(11.5), KitLabel::Style::secondary);
    address->setMiddleCut(kAddressLines);
    lines->addWidget(address);
    layout->addLayout(lines, 1);
}

void buildColor(QWidget* owner, const ClipItem& item) {
    const QString text = item.text.value_or(QString()).trimmed();
    const std::optional<QColor> color = formatting::hexColor(text);
    auto* layout = row(owner, 10);
    layout->addWidget(
        new ContentGlyph(QSizeF(kSwatchSide, kSwatchSide), [color](QPainter& painter, const QRectF& frame) {
            const QPainterPath shape = theme::roundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), 6);
            painter.fillPath(shape, color.value_or(Qt::transparent));
            painter.setPen(QPen(theme::primary(0.15), 0.5));
            painter.drawPath(shape);
        }));
    QFont mono = theme::systemFont(13, QFont::Medium);
    mono.setFamily("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    layout->addWidget(label(text.toUpper(), mono, KitLabel::Style::primary), 1, Qt::AlignVCenter);
}

void buildImage(QWidget* owner, const ClipItem& item, HistoryStore& store) {
    const std::optional<QImage> thumbnail = store.thumbnail(item.id);
    auto* layout = row(owner, 6);
    if (!thumbnail) {
        layout->addWidget(symbolGlyph("photo", 16, theme::secondary()));
        layout->addWidget(label("Imagem", theme::systemFont(12.5), KitLabel::Style::secondary), 1);
        return;
    }
    const double width = item.imageWidth ? double(*item.imageWidth) : double(thumbnail->width());
    const double height = item.imageHeight ? double(*item.imageHeight) : double(thumbnail->height());
    const QImage image = *thumbnail;
    layout->addWidget(new ContentGlyph(formatting::imageDisplaySize(width, height),
                                       [image](QPainter& painter, const QRectF& frame) {
                                           const QPainterPath shape = theme::roundedRect(frame, 6);
                                           painter.setClipPath(shape);
                                           painter.drawImage(frame, image);
                                           painter.setClipping(false);
                                           painter.setPen(QPen(theme::primary(0.1), 0.5));
                                           painter.drawPath(shape);
                                       }));
    layout->addStretch();
}

void buildFile(QWidget* owner, const ClipItem& item) {
    const QStringList paths = item.filePaths.value_or(QStringList());
    auto* layout = row(owner, 9);
    if (!paths.isEmpty()) {
        const bool isFolder = platform::service<platform::FileSystem>().isDirectory(paths.first());
        layout->addWidget(
            symbolGlyph(fileTypeSymbol(paths.first(), isFolder), kFileIconSide, theme::secondary()));
    }
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    auto* lines = column(2);
    lines->addWidget(
        label(names.join(", "), theme::systemFont(12.5, QFont::Medium), KitLabel::Style::primary, 2));
    auto* folder = label(paths.isEmpty() ? QString() : QFileInfo(paths.first()).path(), theme::systemFont(11),
                         KitLabel::Style::secondary);
    folder->setMiddleCut(1);
    lines->addWidget(folder);
    layout->addLayout(lines, 1);
}

} // namespace

ClipContent::ClipContent(const ClipItem& item, HistoryStore& store, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    switch (item.kind) {
    case ClipKind::text:
        buildText(this, item);
        break;
    case ClipKind::link:
        buildLink(this, item);
        break;
    case ClipKind::color:
        buildColor(this, item);
        break;
    case ClipKind::image:
        buildImage(this, item, store);
        break;
    case ClipKind::file:
        buildFile(this, item);
        break;
    }
}

} // namespace orbel::ambrix
