/*
 * Builds the tray's content and keeps it in step with the controller. A change of the file list
 * runs rebuild(), which replaces the title, the handle for all files and the rows; a change of the
 * dragging or targeted state runs showDragState(), which updates the drop zone alone. Clicks go
 * the other way: they call the controller's remove(), whose signal brings the view back to
 * rebuild(). Widgets are therefore replaced while one of their own handlers may still be running,
 * which is why the old ones are deleted later.
 */
#include "ShelfView.h"

#include "DragOutHandle.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/SymbolIcons.h"
#include "OrbelCore/Theme.h"
#include "ShelfController.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace orbel::vistrel {

namespace {
const QColor kShelfPink(255, 45, 85);
constexpr int kShelfRowHeight = 30;
constexpr int kShelfIconSize = 22;

// The label has no parent yet; the layout it is added to gives it one, and with that an owner.
QLabel* symbolLabel(const QString& symbol, int size, const QColor& color) {
    auto* label = new QLabel;
    label->setPixmap(SymbolIcons::pixmap(symbol, size, color));
    return label;
}

// The dashed area that says where to drop, pink while a drag is over the tray.
class DropZone : public QWidget {
public:
    // The symbol and the text colour are still unset here; ShelfView's constructor sets them
    // through showDragState(), which calls refresh().
    explicit DropZone(ShelfController& shelf) : m_shelf(&shelf) {
        setMinimumHeight(40);
        auto* column = new QVBoxLayout(this);
        column->setSpacing(4);
        column->setAlignment(Qt::AlignCenter);
        m_symbol = new QLabel;
        m_text = new QLabel("Solte aqui para guardar");
        m_text->setFont(theme::systemFont(11, QFont::Medium));
        column->addWidget(m_symbol, 0, Qt::AlignHCenter);
        column->addWidget(m_text, 0, Qt::AlignHCenter);
        update();
    }

    // The pixmap and the style sheet hold a fixed colour, so both are made anew whenever the tint
    // changes. The border reads the state itself when painted.
    void refresh() {
        const QColor color = tint();
        m_symbol->setPixmap(SymbolIcons::pixmap("arrow.down.to.line", 16, color));
        m_text->setStyleSheet(QString("color: %1").arg(color.name(QColor::HexArgb)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(targeted() ? kShelfPink : QColor(128, 128, 128, 153), 1.5, Qt::CustomDashLine, Qt::FlatCap,
                 Qt::MiterJoin);
        // Qt counts dashes in pen widths, so dividing by the width of 1.5 gives dashes of 5 and
        // gaps of 4 pixels.
        pen.setDashPattern({5 / 1.5, 4 / 1.5});
        painter.setPen(pen);
        // Moved in by half the pen's width, so the whole stroke falls inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 9, 9);
    }

private:
    bool targeted() const { return m_shelf && m_shelf->isTargeted(); }
    QColor tint() const { return targeted() ? kShelfPink : QColor(128, 128, 128); }

    QPointer<ShelfController> m_shelf;
    QLabel* m_symbol = nullptr;
    QLabel* m_text = nullptr;
};

// A plain symbol in the secondary colour that takes clicks on its whole square.
class ShelfSymbolButton : public PlainButton {
public:
    ShelfSymbolButton(QString symbol, int size, const QString& help, std::function<void()> action)
        : PlainButton(std::move(action)), m_symbol(std::move(symbol)), m_size(size) {
        setFixedSize(18, 18);
        // The button shows no text, so the help doubles as its name for screen readers.
        setToolTip(help);
        setAccessibleName(help);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Centred in the 18 pixel square: a symbol of 14 starts at 2, one of 9 at 4.5.
        painter.drawPixmap(QPointF((width() - m_size) / 2.0, (height() - m_size) / 2.0),
                           SymbolIcons::pixmap(m_symbol, m_size, QColor(128, 128, 128), devicePixelRatioF()));
    }

private:
    QString m_symbol;
    int m_size;
};
} // namespace

ShelfView::ShelfView(ShelfController& shelf, QWidget* parent) : QWidget(parent), m_shelf(&shelf) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(symbolLabel("tray.full.fill", 14, kShelfPink));
    m_title = new QLabel;
    m_title->setFont(theme::systemFont(12, QFont::DemiBold));
    header->addWidget(m_title);
    header->addStretch();
    m_allHandleSlot = new QWidget;
    auto* slotLayout = new QHBoxLayout(m_allHandleSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_allHandleSlot);
    m_clear = new ShelfSymbolButton("xmark.circle.fill", 14,
                                    "Esvaziar a prateleira (os arquivos continuam onde estão)",
                                    [this] { clickClear(); });
    header->addWidget(m_clear);
    column->addLayout(header);

    m_dropZone = new DropZone(shelf);
    column->addWidget(m_dropZone);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet("background: transparent");
    m_rows = new QWidget;
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(2);
    // The stretch stays last and takes up the spare height, which keeps the rows at the top.
    // rebuild() counts on it being there.
    m_rowLayout->addStretch();
    scroll->setWidget(m_rows);
    column->addWidget(scroll, 1);

    connect(&shelf, &ShelfController::filesChanged, this, &ShelfView::rebuild);
    connect(&shelf, &ShelfController::draggingChanged, this, &ShelfView::showDragState);
    connect(&shelf, &ShelfController::targetedChanged, this, &ShelfView::showDragState);
    // The signals report changes only, so files already shelved and a drag already under way have
    // to be shown by hand.
    rebuild();
    showDragState();
}

QString ShelfView::title() const {
    return m_title->text();
}

bool ShelfView::showsDropZone() const {
    // Asks whether the zone would show if this view did, so the answer holds while the panel
    // itself is hidden.
    return m_dropZone->isVisibleTo(this);
}

QList<DragOutHandle*> ShelfView::handles() const {
    QList<DragOutHandle*> all;
    if (m_allHandle)
        all << m_allHandle;
    return all + m_rowHandles;
}

void ShelfView::clickClear() {
    if (m_shelf)
        m_shelf->remove(m_shelf->files());
}

void ShelfView::clickRemove(int index) {
    // An index outside the rows does nothing. The row's handle supplies the path, so the index
    // follows m_rowHandles and not the layout, which may still hold old rows.
    if (m_shelf && index >= 0 && index < m_rowHandles.size())
        m_shelf->remove(m_rowHandles[index]->paths());
}

void ShelfView::showDragState() {
    m_dropZone->setVisible(m_shelf && m_shelf->isDragging());
    static_cast<DropZone*>(m_dropZone)->refresh();
}

void ShelfView::rebuild() {
    if (!m_shelf)
        return;
    const QStringList& files = m_shelf->files();
    m_title->setText(files.isEmpty() ? QStringLiteral("Prateleira")
                                     : QString("Prateleira · %1").arg(files.size()));

    // Rows go later: one of their handles may be the drag source that led here.
    for (DragOutHandle* handle : m_rowHandles)
        handle->parentWidget()->deleteLater();
    // Emptied at once although the widgets live a little longer, so handles() and clickRemove() do
    // not meet rows that are on their way out. Each row is deleted through its handle's parent,
    // which takes the remove button with it.
    m_rowHandles.clear();
    if (m_allHandle)
        m_allHandle->deleteLater();
    m_allHandle = nullptr;

    m_allHandleSlot->setVisible(!files.isEmpty());
    m_clear->setVisible(!files.isEmpty());
    if (!files.isEmpty()) {
        auto* label = new QWidget;
        auto* row = new QHBoxLayout(label);
        row->setContentsMargins(7, 3, 7, 3);
        row->setSpacing(4);
        row->addWidget(symbolLabel("hand.draw", 11, palette().color(QPalette::WindowText)));
        auto* text = new QLabel("Todos");
        text->setFont(theme::systemFont(11, QFont::Medium));
        row->addWidget(text);
        // Carries the whole list as it is now; a later change of the list replaces the handle.
        m_allHandle = new DragOutHandle(files, *m_shelf, label);
        m_allHandle->setToolTip("Arraste para levar todos os arquivos juntos");
        m_allHandleSlot->layout()->addWidget(m_allHandle);
    }
    // Inserts just before the stretch: with two rows and the stretch the count is 3, so the new
    // row gets index 2. Rows thus keep the order of the files.
    for (const QString& path : files)
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, makeRow(path));
}

// Builds one row and also appends its handle to m_rowHandles, so calls must follow the order of
// the files for clickRemove() to match the row.
QWidget* ShelfView::makeRow(const QString& path) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);

    auto* label = new QWidget;
    label->setFixedHeight(kShelfRowHeight);
    auto* content = new QHBoxLayout(label);
    content->setContentsMargins(6, 4, 6, 4);
    content->setSpacing(7);
    auto* icon = new QLabel;
    icon->setPixmap(QFileIconProvider().icon(QFileInfo(path)).pixmap(kShelfIconSize, kShelfIconSize));
    content->addWidget(icon);
    auto* name = new QLabel;
    name->setFont(theme::systemFont(11.5, QFont::Normal));
    const QString fileName = QFileInfo(path).fileName();
    // Cut in the middle to 150 pixels, so a long name keeps its beginning and its extension. The
    // tooltip has the full path.
    name->setText(name->fontMetrics().elidedText(fileName, Qt::ElideMiddle, 150));
    content->addWidget(name, 1);

    auto* handle = new DragOutHandle({path}, *m_shelf, label);
    handle->setToolTip(path + "\nArraste para levar; dois cliques abrem.");
    line->addWidget(handle, 1);
    m_rowHandles << handle;

    // The path is captured by value because the button outlives this call. The click leads to
    // rebuild(), which drops this very row; deleting it later lets the handler finish first.
    line->addWidget(
        new ShelfSymbolButton("xmark", 9, "Tirar da prateleira (o arquivo continua onde está)", [this, path] {
            if (m_shelf)
                m_shelf->remove({path});
        }));
    return row;
}

void ShelfView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half pixel inset puts the 1 pixel outline on pixel centres, which keeps it sharp and
    // inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.94);
    painter.fillPath(shape, material);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.1);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

} // namespace orbel::vistrel
