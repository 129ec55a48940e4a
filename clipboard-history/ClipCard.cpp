/*
 * Draws one history entry as a card and turns clicks and menu choices into calls on the model's
 * actions. The constructor builds the widgets once; bind then fills them, and can do so again with
 * another entry. Selection and hovering both feed showsControls, which decides whether the end of
 * the meta line holds the marks or the buttons. Pasting, pinning and deleting pass the entry held
 * at that moment, so a reused card acts on what it currently shows.
 */
#include "ClipCard.h"

#include "ClipContent.h"
#include "ClipFormatting.h"
#include "HistoryStore.h"
#include "PanelActions.h"
#include "PanelModel.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/PlatformWords.h"
#include "OrbelCore/Theme.h"
#include "Platform/FileManager.h"
#include "Platform/Services.h"
#include "Platform/Workspace.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace orbel::ambrix {

namespace {

constexpr int kCardRadius = 10;
constexpr int kMetaHeight = 20;
constexpr int kSourceIconSide = 14;
// Counted from zero, so this is the ninth row.
constexpr int kLastNumberedRow = 8;

} // namespace

// A small symbol button of a card's meta line: 22 × 20, its background shown under the pointer.
class ClipCard::CardIconButton : public PlainButton {
public:
    CardIconButton(const QString& symbol, std::optional<QColor> tint, const QString& help,
                   std::function<void()> action)
        : PlainButton(std::move(action)) {
        setFixedSize(22, 20);
        set(symbol, tint, help);
        connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
    }
    // The help text is compared with nothing: it is applied only along with a new symbol or tint,
    // so a call that changes the help must change one of those too.
    void set(const QString& symbol, std::optional<QColor> tint, const QString& help) {
        if (symbol == m_symbol && tint == m_tint)
            return;
        m_symbol = symbol;
        m_tint = tint;
        setToolTip(help);
        setAccessibleName(help);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isHovering())
            painter.fillPath(theme::roundedRect(rect(), 5), theme::primary(0.1));
        // A tint wins over the hover colour, so the orange pin keeps its colour under the pointer.
        const QColor color = m_tint ? *m_tint : (isHovering() ? theme::primary() : theme::secondary());
        theme::paintSymbol(painter, m_symbol, QRectF(rect()).center(), 11, color);
    }

private:
    QString m_symbol;
    std::optional<QColor> m_tint;
};

// The source application's icon, hidden when it is not installed.
class ClipCard::SourceIcon : public QWidget {
public:
    SourceIcon() { setFixedSize(kSourceIconSide, kSourceIconSide); }
    void set(const QIcon& icon) {
        m_icon = icon;
        // A hidden widget takes no room in the row layout, so the source name moves to the left
        // edge when there is no icon.
        setVisible(!icon.isNull());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_icon.paint(&painter, rect(), Qt::AlignCenter);
    }

private:
    QIcon m_icon;
};

namespace {

// The pin of a pinned entry; the symbol is drawn tilted already.
class PinMark : public QWidget {
public:
    PinMark() { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        theme::paintSymbol(painter, "pin.fill", QRectF(rect()).center(), 10,
                           theme::color(SystemColor::orange));
    }
};

// The lookup answers through a callback, so the link is captured by value and outlives the
// caller's copy. When no application handles the scheme, nothing is opened.
void openLink(const QUrl& url) {
    auto& workspace = platform::service<platform::Workspace>();
    workspace.defaultApplicationForScheme(url.scheme(), [url](std::optional<QString> app) {
        if (app)
            platform::service<platform::Workspace>().openURLs({url}, *app);
    });
}

} // namespace

// Both the card's index and the content's entry are set before bind runs at the end, so that first
// bind skips them. The model is kept as a reference and must outlive the card.
ClipCard::ClipCard(const ClipItem& item, int index, PanelModel& model, QWidget* parent)
    : QWidget(parent), m_index(index), m_model(model) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 9, 11, 7);
    layout->setSpacing(7);
    m_content = new ClipContent(item, model.store());
    layout->addWidget(m_content);

    auto* meta = new QWidget;
    meta->setFixedHeight(kMetaHeight);
    auto* metaRow = new QHBoxLayout(meta);
    metaRow->setContentsMargins(0, 0, 0, 0);
    metaRow->setSpacing(5);
    const QFont metaFont = theme::systemFont(10.5);
    const auto text = [&metaFont](const QString& value) {
        auto* label = new KitLabel(value, metaFont, KitLabel::Style::secondary);
        // Lets the pointer through to the card, whose release handler does the pasting.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    m_sourceIcon = new SourceIcon;
    metaRow->addWidget(m_sourceIcon);
    m_source = text(QString());
    metaRow->addWidget(m_source);
    metaRow->addWidget(text("·"));
    m_age = text(QString());
    metaRow->addWidget(m_age);
    m_detailDot = text("·");
    metaRow->addWidget(m_detailDot);
    m_detail = text(QString());
    metaRow->addWidget(m_detail);
    metaRow->addStretch(1);
    metaRow->addSpacing(6);

    // The pin mark and the number share one container, as the buttons below do, so refreshTrailing
    // can swap the two groups with two calls.
    m_marks = new QWidget;
    auto* marks = new QHBoxLayout(m_marks);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->setSpacing(5);
    m_pinMark = new PinMark;
    marks->addWidget(m_pinMark);
    m_number = new KitLabel(numberHint(), theme::systemFont(10, QFont::Medium), KitLabel::Style::tertiary);
    marks->addWidget(m_number);
    // Done here because setIndex returns early when the index is unchanged, as it is in the first
    // bind.
    m_number->setVisible(!numberHint().isEmpty());
    metaRow->addWidget(m_marks);

    m_controls = new QWidget;
    auto* controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(2);
    m_pinButton = new CardIconButton("pin", std::nullopt, "Fixar (Ctrl+P)", [this] { togglePin(); });
    controls->addWidget(m_pinButton);
    controls->addWidget(
        new CardIconButton("trash", std::nullopt, "Excluir (Ctrl+Backspace)", [this] { remove(); }));
    metaRow->addWidget(m_controls);
    layout->addWidget(meta);
    bind(item, index);
    refreshTrailing();
}

// An unchanged entry only has its age brought up to date, since that depends on the model's clock
// and not on the entry. Otherwise the meta line is filled again, and the content too, except on
// the first call.
void ClipCard::bind(const ClipItem& item, int index) {
    setIndex(index);
    // The first call must fill everything, even if the entry happens to equal the default one in
    // m_item.
    const bool first = !std::exchange(m_bound, true);
    if (!first && item == m_item) {
        refreshAge();
        return;
    }
    m_item = item;
    if (!first)
        m_content->bind(item);
    m_sourceIcon->set(m_model.sourceIcon(item.sourceBundleID));
    m_source->setText(item.sourceAppName.value_or("Desconhecido"));
    refreshAge();
    const auto detail = formatting::detail(item);
    // The dot before the detail is hidden with it, so that no separator is left hanging at the end
    // of the line.
    m_detailDot->setVisible(detail.has_value());
    m_detail->setVisible(detail.has_value());
    m_detail->setText(detail.value_or(QString()));
    m_pinMark->setVisible(item.pinned);
    if (item.pinned)
        m_pinButton->set("pin.fill", theme::color(SystemColor::orange), "Desafixar (Ctrl+P)");
    else
        m_pinButton->set("pin", std::nullopt, "Fixar (Ctrl+P)");
}

void ClipCard::refreshAge() {
    m_age->setText(formatting::age(m_item.lastUsedAt, m_model.now()));
}

// Row 0 gives Ctrl+1 and row 8 gives Ctrl+9; from row 9 on the text is empty and the label hidden.
QString ClipCard::numberHint() const {
    return m_index <= kLastNumberedRow ? QString("Ctrl+%1").arg(m_index + 1) : QString();
}

void ClipCard::setIndex(int index) {
    if (std::exchange(m_index, index) == index)
        return;
    m_number->setText(numberHint());
    m_number->setVisible(!numberHint().isEmpty());
}

// Returns early when nothing changes, so a list may call it on all its cards without causing
// repaints.
void ClipCard::setSelected(bool selected) {
    if (std::exchange(m_selected, selected) == selected)
        return;
    refreshTrailing();
    update();
}

// Exactly one of the two groups is to be shown. This has to run after each change of m_selected or
// m_hovering, since nothing else updates them.
void ClipCard::refreshTrailing() {
    m_marks->setVisible(!showsControls());
    m_controls->setVisible(showsControls());
}

void ClipCard::paintEvent(QPaintEvent*) {
    const QColor accent = theme::color(SystemColor::blue);
    const qreal border = m_selected ? 1.5 : 0.5;
    QColor fill = m_hovering ? theme::primary(0.08) : theme::primary(0.045);
    QColor stroke = theme::primary(0.07);
    // Selection overrides the hover fill, so a selected card looks the same with or without the
    // pointer on it.
    if (m_selected) {
        fill = accent;
        fill.setAlphaF(0.16);
        stroke = accent;
        stroke.setAlphaF(0.8);
    }
    // Every card of a size and state looks the same: drawn once, then copied.
    QPainter painter(this);
    // The key holds all that the drawing depends on besides the size, which is passed separately.
    // Anything new that alters the look has to go in as well, or a card would be given another
    // state's picture.
    const QString key = QString("clipcard:%1:%2:%3")
                            .arg(fill.name(QColor::HexArgb), stroke.name(QColor::HexArgb))
                            .arg(border);
    theme::paintCached(painter, QPoint(), size(), key, [&](QPainter& drawing) {
        // The pen is centred on the outline, so the frame is drawn in by half its width: 0.75 for
        // the 1.5 border of a selected card. Without that the outer half would be cut off at the
        // widget's edge.
        const QRectF frame = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        const QPainterPath shape = theme::roundedRect(frame, kCardRadius);
        drawing.fillPath(shape, fill);
        drawing.setPen(QPen(stroke, border));
        drawing.drawPath(shape);
    });
}

void ClipCard::enterEvent(QEnterEvent*) {
    m_hovering = true;
    refreshTrailing();
    update();
}

void ClipCard::leaveEvent(QEvent*) {
    m_hovering = false;
    refreshTrailing();
    update();
}

void ClipCard::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the card cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        paste(false);
}

void ClipCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu(this);
    // popup returns at once, so the menu cannot be deleted here and has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The actions capture this card, so the menu must not outlive it. Paste, pin and delete use the
// entry held when they are triggered, whereas the paths and the link are copied as the menu is
// built.
QMenu* ClipCard::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction("Colar", [this] { paste(false); });
    if (m_item.kind != ClipKind::image)
        menu->addAction("Colar como texto puro", [this] { paste(true); });
    menu->addSeparator();
    menu->addAction(m_item.pinned ? "Desafixar" : "Fixar", [this] { togglePin(); });
    if (m_item.kind == ClipKind::file && !m_item.fileURLs().isEmpty()) {
        const QStringList paths = m_item.filePaths.value_or(QStringList());
        menu->addAction(words::kRevealInFolder,
                        [paths] { platform::service<platform::FileManager>().revealAndSelect(paths); });
    }
    if (m_item.kind == ClipKind::link && m_item.text) {
        // Strict parsing rejects malformed addresses, and text without a scheme gets no menu item
        // because openLink looks the application up by scheme.
        const QUrl url(m_item.text->trimmed(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            menu->addAction("Abrir link", [url] { openLink(url); });
    }
    menu->addSeparator();
    menu->addAction("Excluir", [this] { remove(); });
    return menu;
}

void ClipCard::paste(bool plainText) {
    if (PanelActions* actions = m_model.actions())
        actions->paste(m_item, plainText);
}

void ClipCard::togglePin() {
    if (PanelActions* actions = m_model.actions())
        actions->togglePin(m_item);
}

void ClipCard::remove() {
    if (PanelActions* actions = m_model.actions())
        actions->remove(m_item);
}

} // namespace orbel::ambrix
