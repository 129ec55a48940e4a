/*
 * Shows the body of a card in a layout that suits the entry's kind. Each build function creates
 * the widgets for one kind and returns a Fill, a closure that puts an entry's data into them. bind
 * compares the entry's shape with the current one, rebuilds only when they differ, and then runs
 * the Fill. Entries of the same shape thus pass through the same widgets, and whatever depends on
 * the single entry belongs in the Fill, not in the build function.
 */
#include "ClipContent.h"

#include "ClipFormatting.h"
#include "FileTypeSymbol.h"
#include "HistoryStore.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Theme.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

namespace orbel::ambrix {

namespace {

constexpr int kTextLines = 5;
constexpr int kAddressLines = 2;
constexpr int kSwatchSide = 26;
constexpr int kFileIconSide = 30;

// A symbol, a swatch or a picture drawn at a fixed size.
class ContentGlyph : public QWidget {
public:
    using Draw = std::function<void(QPainter&, const QRectF&)>;
    ContentGlyph(QSizeF size, Draw draw) { set(size, std::move(draw)); }
    // Size and drawing are replaced together, so a reused glyph never paints a new picture at the
    // old size.
    void set(QSizeF size, Draw draw) {
        setFixedSize(size.toSize());
        m_draw = std::move(draw);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Glyphs are created with an empty function and get their drawing at the first fill;
        // calling an empty std::function would throw.
        if (m_draw)
            m_draw(painter, rect());
    }

private:
    Draw m_draw;
};

// The symbol takes four fifths of the side: 24 for a file icon of 30. Values are captured by copy
// because the drawing runs at later paints.
ContentGlyph::Draw symbolDrawing(const QString& symbol, qreal side, QColor color) {
    return [symbol, side, color](QPainter& painter, const QRectF& frame) {
        theme::paintSymbol(painter, symbol, frame.center(), side * 0.8, color);
    };
}

ContentGlyph* symbolGlyph(const QString& symbol, qreal side, QColor color) {
    return new ContentGlyph(QSizeF(side, side), symbolDrawing(symbol, side, color));
}

KitLabel* label(const QString& text, const QFont& font, KitLabel::Style style, int lines = 1) {
    auto* result = new KitLabel(text, font, style);
    if (lines > 1)
        result->setLineLimit(lines, false);
    return result;
}

// Installs the layout on the owner, which can have only one, so a build function calls this once
// and nests further layouts in it.
QHBoxLayout* row(QWidget* owner, int spacing) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Has no parent until addLayout hands it to the row, which then owns it.
QVBoxLayout* column(int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

using Fill = std::function<void(const ClipItem&)>;

Fill buildText(QWidget* owner) {
    KitLabel* text = label(QString(), theme::systemFont(12.5), KitLabel::Style::primary, kTextLines);
    row(owner, 0)->addWidget(text);
    // The closure holds a bare pointer to the label, so it may run only while these widgets exist;
    // build replaces both together.
    return [text](const ClipItem& item) { text->setText(formatting::previewText(item.text)); };
}

Fill buildLink(QWidget* owner) {
    auto* layout = row(owner, 8);
    layout->addWidget(symbolGlyph("link", 16, theme::color(SystemColor::blue)), 0, Qt::AlignTop);
    auto* lines = column(2);
    KitLabel* title = label(QString(), theme::systemFont(12.5, QFont::DemiBold), KitLabel::Style::primary);
    lines->addWidget(title);
    KitLabel* address = label(QString(), theme::systemFont(11.5), KitLabel::Style::secondary);
    address->setMiddleCut(kAddressLines);
    lines->addWidget(address);
    layout->addLayout(lines, 1);
    return [title, address](const ClipItem& item) {
        const QString text = item.text.value_or(QString()).trimmed();
        title->setText(formatting::linkTitle(text));
        address->setText(text);
    };
}

Fill buildColor(QWidget* owner) {
    auto* layout = row(owner, 10);
    auto* swatch = new ContentGlyph(QSizeF(kSwatchSide, kSwatchSide), {});
    layout->addWidget(swatch);
    QFont mono = theme::systemFont(13, QFont::Medium);
    mono.setFamily("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    KitLabel* code = label(QString(), mono, KitLabel::Style::primary);
    layout->addWidget(code, 1, Qt::AlignVCenter);
    return [swatch, code](const ClipItem& item) {
        const QString text = item.text.value_or(QString()).trimmed();
        // Text that hexColor cannot read gives no colour; the swatch is then transparent with only
        // its outline, and the code is still shown.
        const std::optional<QColor> color = formatting::hexColor(text);
        swatch->set(QSizeF(kSwatchSide, kSwatchSide), [color](QPainter& painter, const QRectF& frame) {
            // Drawn in by half the 0.5 pen, so that the outline stays inside the widget.
            const QPainterPath shape = theme::roundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), 6);
            painter.fillPath(shape, color.value_or(Qt::transparent));
            painter.setPen(QPen(theme::primary(0.15), 0.5));
            painter.drawPath(shape);
        });
        code->setText(text.toUpper());
    };
}

Fill buildImage(QWidget* owner, HistoryStore& store, bool hasThumbnail) {
    auto* layout = row(owner, 6);
    // Whether there is a thumbnail is part of the shape, so this placeholder needs no filling: an
    // entry that gains its picture gets new widgets at its next bind.
    if (!hasThumbnail) {
        layout->addWidget(symbolGlyph("photo", 16, theme::secondary()));
        layout->addWidget(label("Imagem", theme::systemFont(12.5), KitLabel::Style::secondary), 1);
        return [](const ClipItem&) {};
    }
    // Sized by each entry it shows; an empty size until then (QSizeF() is -1 by -1).
    auto* picture = new ContentGlyph(QSizeF(0, 0), {});
    layout->addWidget(picture);
    layout->addStretch();
    return [picture, &store](const ClipItem& item) {
        const QImage image = store.thumbnail(item.id).value_or(QImage());
        // The recorded size of the original is preferred; the thumbnail's own size serves when an
        // entry has none.
        const double width = item.imageWidth ? double(*item.imageWidth) : double(image.width());
        const double height = item.imageHeight ? double(*item.imageHeight) : double(image.height());
        picture->set(formatting::imageDisplaySize(width, height),
                     [image](QPainter& painter, const QRectF& frame) {
                         const QPainterPath shape = theme::roundedRect(frame, 6);
                         // The clip rounds the picture's corners. It is lifted before the outline
                         // is drawn, since it would cut away the outer half of the stroke.
                         painter.setClipPath(shape);
                         painter.drawImage(frame, image);
                         painter.setClipping(false);
                         painter.setPen(QPen(theme::primary(0.1), 0.5));
                         painter.drawPath(shape);
                     });
    };
}

// The symbol exists only when the entry has paths. Its kind may be learned later than the fill, so
// the closure has to cope with widgets that are gone or that show another entry by then.
Fill buildFile(QWidget* owner, HistoryStore& store, bool hasPaths) {
    auto* layout = row(owner, 9);
    ContentGlyph* symbol = nullptr;
    if (hasPaths) {
        symbol = new ContentGlyph(QSizeF(kFileIconSide, kFileIconSide), {});
        layout->addWidget(symbol);
    }
    auto* lines = column(2);
    KitLabel* names = label(QString(), theme::systemFont(12.5, QFont::Medium), KitLabel::Style::primary, 2);
    lines->addWidget(names);
    KitLabel* folder = label(QString(), theme::systemFont(11), KitLabel::Style::secondary);
    folder->setMiddleCut(1);
    lines->addWidget(folder);
    layout->addLayout(lines, 1);
    // The path the symbol stands for now: an answer about another path comes too late.
    auto shownPath = std::make_shared<QString>();
    // QPointer turns null when the glyph is deleted, which a rebuild can do before an answer
    // arrives. The shared path is seen by the fill and the pending answers alike.
    return [symbol = QPointer<ContentGlyph>(symbol), names, folder, shownPath,
            &folders = store.folderKinds()](const ClipItem& item) {
        const QStringList paths = item.filePaths.value_or(QStringList());
        if (symbol && !paths.isEmpty()) {
            const QString first = paths.first();
            *shownPath = first;
            auto show = [symbol, first](bool isFolder) {
                if (symbol)
                    symbol->set(
                        QSizeF(kFileIconSide, kFileIconSide),
                        symbolDrawing(fileTypeSymbol(first, isFolder), kFileIconSide, theme::secondary()));
            };
            const std::optional<bool> known = folders.known(first);
            // Until the file system has answered, the name gives the symbol.
            show(known.value_or(false));
            if (!known) {
                // Only the answer "folder" needs a redraw, because the file symbol is already
                // showing. If the card went from path A to path B meanwhile, the answer for A
                // finds B in shownPath and is dropped.
                folders.learn(first, [show, shownPath, first](bool isFolder) {
                    if (isFolder && *shownPath == first)
                        show(true);
                });
            }
        }
        QStringList fileNames;
        for (const QString& path : paths)
            fileNames << QFileInfo(path).fileName();
        names->setText(fileNames.join(", "));
        // Only the first path's folder is shown, even when the files come from several.
        folder->setText(paths.isEmpty() ? QString() : QFileInfo(paths.first()).path());
    };
}

// Entries of one shape are drawn by the same widgets.
int shapeOf(const ClipItem& item, HistoryStore& store) {
    int variant = 0;
    if (item.kind == ClipKind::image)
        variant = store.thumbnail(item.id) ? 1 : 0;
    else if (item.kind == ClipKind::file)
        variant = item.filePaths && !item.filePaths->isEmpty() ? 1 : 0;
    // Doubling leaves the lowest bit for the variant, so no two kinds share a number: a kind of
    // value 3 gives 6 or 7. An odd shape means there is a thumbnail or there are paths, which
    // build reads back.
    return int(item.kind) * 2 + variant;
}

} // namespace

ClipContent::ClipContent(const ClipItem& item, HistoryStore& store, QWidget* parent)
    : QWidget(parent), m_store(store) {
    // Clicks and hovering belong to the card around it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    bind(item);
}

// The shape is stored before build runs, because build takes the variant from m_shape. The fill
// comes last in either case, as new widgets start out empty.
void ClipContent::bind(const ClipItem& item) {
    const int shape = shapeOf(item, m_store);
    if (shape != m_shape) {
        m_shape = shape;
        build(item);
    }
    m_fill(item);
}

void ClipContent::build(const ClipItem& item) {
    ++m_builds;
    // The old layout has to go first, since Qt refuses a second one on the same widget. Deleting
    // it leaves its widgets alive as children of this one, so they are deleted separately.
    delete layout();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    // Every kind must set m_fill here: the previous closure still points to the widgets just
    // deleted.
    switch (item.kind) {
    case ClipKind::text:
        m_fill = buildText(this);
        break;
    case ClipKind::link:
        m_fill = buildLink(this);
        break;
    case ClipKind::color:
        m_fill = buildColor(this);
        break;
    case ClipKind::image:
        m_fill = buildImage(this, m_store, m_shape % 2 == 1);
        break;
    case ClipKind::file:
        m_fill = buildFile(this, m_store, m_shape % 2 == 1);
        break;
    }
}

} // namespace orbel::ambrix
