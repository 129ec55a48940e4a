/*
 * Shows the clipboard history as a fixed-size panel: header, search field, filter chips, a
 * permission banner, the list of cards (or a message in its place) and a footer of key hints.
 * Typing and chip clicks go to the PanelModel, and the model's signals bring the change back, so
 * the widgets follow the model rather than their own input. A change of query, filter or stored
 * items leads to rebuildList(), which turns the listed cards into spares and has buildMoreCards()
 * bind them again, a batch at a time. Scrolling near the end, or selecting an entry further down,
 * asks for further batches.
 */
#include "HistoryView.h"

#include "CaretBlinkTimeout.h"
#include "ClipCard.h"
#include "HistoryStore.h"
#include "PanelActions.h"
#include "PanelModel.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/Theme.h"
#include "Platform/AppInfo.h"
#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace orbel::ambrix {

namespace {

constexpr int kViewWidth = 400;
constexpr int kViewHeight = 560;
constexpr qreal kViewRadius = 14;
constexpr QSizeF kHandleSize(36, 4);
constexpr qreal kHandleTop = 6;
// Cards are made as the list scrolls towards them, this many at a time, since every open and
// keystroke lists the entries anew: eight of the smallest cards (about 65 px) already overfill the
// 415 px the list shows, so there is always something to scroll.
constexpr qsizetype kCardBatch = 8;
// Cards kept hidden for entries that may come back as the query changes.
constexpr qsizetype kSpareCards = 64;
// The panel moves with a drag on its header or footer. It moves itself: a window that floats
// over full-screen programs is one the window manager leaves alone.
class WindowDragArea : public QWidget {
public:
    WindowDragArea() { setToolTip("Arraste para mover o painel"); }

protected:
    // Remembers where the pointer and the window stood at the press. The grip stays unchanged for
    // the whole drag, and mouseMoveEvent() measures from it.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_grip = Grip{pointer(*event), ownWindows().frame(window())};
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The frame is the one at the press moved by the whole distance since then, not by the
        // last step, so rounding cannot add up. Pressed at (300, 80) with the frame at (100, 50),
        // a pointer at (320, 75) puts the frame at (120, 45).
        if (m_grip && (event->buttons() & Qt::LeftButton))
            ownWindows().setFrame(window(), m_grip->frame.translated(pointer(*event) - m_grip->pointer));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_grip.reset();
    }

private:
    struct Grip {
        QPointF pointer;
        QRectF frame;
    };
    static platform::OwnWindows& ownWindows() { return platform::service<platform::OwnWindows>(); }
    static QPointF pointer(const QMouseEvent& event) {
        return platform::service<platform::Screens>().fromQt(event.globalPosition().toPoint());
    }

    // Holds a value only between a left press on this area and its release; without one, moves are
    // ignored.
    std::optional<Grip> m_grip;
};

// The header's text and symbol buttons: a soft rounded background when hovered or pressed.
class HeaderButton : public PlainButton {
public:
    // Give either a title or a symbol: paintEvent() draws the title only when the symbol is empty.
    // A button without a title takes its help text as its accessible name.
    HeaderButton(const QString& title, const QString& symbol, const QString& help,
                 std::function<void()> action)
        : PlainButton(std::move(action)), m_title(title), m_symbol(symbol) {
        setToolTip(help);
        setAccessibleName(title.isEmpty() ? help : title);
        setFixedHeight(24);
        // A symbol counts as 14 px wide, so with the 14 px added below a symbol button is 28 px
        // wide. A title is measured in the same 12 pt font that paintEvent() draws it with; change
        // both together or the text may not fit.
        const int contentWidth =
            title.isEmpty() ? 14 : QFontMetrics(theme::systemFont(12)).horizontalAdvance(title);
        setFixedWidth(contentWidth + 14);
        // The signal only has to cause a repaint, since paintEvent() reads the hover state itself.
        // The overload is named because QWidget::update() has several.
        connect(this, &PlainButton::hoveringChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Pressed wins over hovered, and a disabled button shows no hover background.
        const qreal fill = isDown() ? 0.12 : (isHovering() && isEnabled() ? 0.07 : 0);
        if (fill > 0)
            painter.fillPath(theme::roundedRect(rect(), 6), theme::primary(fill));
        const QColor color = theme::primary(isEnabled() ? 0.75 : 0.3);
        if (!m_symbol.isEmpty()) {
            theme::paintSymbol(painter, m_symbol, QRectF(rect()).center(), 13, color);
            return;
        }
        painter.setFont(theme::systemFont(12));
        painter.setPen(color);
        painter.drawText(rect(), Qt::AlignCenter, m_title);
    }

private:
    QString m_title;
    QString m_symbol;
};

// A key cap and what it does, in the footer.
QWidget* keyHint(const QString& key, const QString& label) {
    auto* hint = new QWidget;
    auto* layout = new QHBoxLayout(hint);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    class KeyCap : public QWidget {
    public:
        explicit KeyCap(QString key) : m_key(std::move(key)) {
            setFont(theme::systemFont(10, QFont::DemiBold));
            // Measured from the font set just above, so the order matters. The cap leaves 4 px on
            // each side of the text and 1 px above and below.
            setFixedSize(QFontMetrics(font()).horizontalAdvance(m_key) + 8,
                         QFontMetrics(font()).height() + 2);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(theme::roundedRect(rect(), 3), theme::primary(0.08));
            painter.setPen(theme::secondary());
            painter.drawText(rect(), Qt::AlignCenter, m_key);
        }

    private:
        QString m_key;
    };
    layout->addWidget(new KeyCap(key), 0, Qt::AlignVCenter);
    auto* text = new KitLabel(label, theme::systemFont(10.5), KitLabel::Style::secondary);
    // Never narrower than its text: a hint cut to "C…" says nothing.
    text->setMinimumWidth(text->sizeHint().width());
    layout->addWidget(text, 0, Qt::AlignVCenter);
    hint->setObjectName("keyHint");
    hint->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return hint;
}

// The colour is a function called at each paint, not a stored value, so a repaint after a change
// of appearance picks up the new colour without making the widget again. The widget is 2 px larger
// than the symbol's whole-number size: 14 gives 16 by 16.
QWidget* symbolView(const QString& symbol, qreal size, std::function<QColor()> color) {
    class Symbol : public QWidget {
    public:
        Symbol(QString symbol, qreal size, std::function<QColor()> color)
            : m_symbol(std::move(symbol)), m_size(size), m_color(std::move(color)) {
            setFixedSize(int(size) + 2, int(size) + 2);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            theme::paintSymbol(painter, m_symbol, QRectF(rect()).center(), m_size, m_color());
        }

    private:
        QString m_symbol;
        qreal m_size;
        std::function<QColor()> m_color;
    };
    return new Symbol(symbol, size, std::move(color));
}

// The application's style, but for a scroll bar's groove copied from a picture made once per
// size and state: the style fills the groove with a gradient as tall as the list, which the
// raster engine blends through its thread pool, and the list's scroll bar is drawn anew at
// every letter typed. The handle and the arrows are drawn as they always are.
class CachedGrooveStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // Anything but a scroll bar that is asked to draw its groove goes to the base style
        // untouched.
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarGroove)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // The groove is drawn alone and moved to the origin, because it goes into a picture of its
        // own; the real position is given to paintCached(). A bar at another place can thus use
        // the same picture.
        QStyleOptionSlider groove = *bar;
        groove.subControls = SC_ScrollBarGroove;
        groove.rect = QRect(QPoint(), bar->rect.size());
        // Whatever changes the groove's look has to be part of this key, or a stale picture would
        // be shown. The palette's cache key covers a change of colours; the size is passed on its
        // own.
        const QString key = QString("groove:%1:%2:%3:%4")
                                .arg(int(bar->state))
                                .arg(int(bar->activeSubControls))
                                .arg(int(bar->orientation))
                                .arg(bar->palette.cacheKey());
        theme::paintCached(*painter, bar->rect.topLeft(), bar->rect.size(), key, [&](QPainter& drawing) {
            drawing.setRenderHint(QPainter::Antialiasing, painter->testRenderHint(QPainter::Antialiasing));
            QProxyStyle::drawComplexControl(control, &groove, &drawing, widget);
        });
        // The second pass leaves out the groove, which would otherwise be filled again with the
        // costly gradient over the copied picture.
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarGroove;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

// Strips spaces and tabs from both ends only; line breaks and inner blanks stay. For two spaces,
// "a b" and a tab, start stops at 2 and end at 5, so mid(2, 3) gives "a b". A text of blanks alone
// gives an empty string, as start runs up to end.
QString trimmedOfBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// What the list shows when nothing is listed: no history, nothing in the filter, or no match.
class HistoryView::EmptyState : public QWidget {
public:
    EmptyState() {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(8);
        layout->addStretch();
        m_symbolHost = new QWidget;
        m_symbolLayout = new QHBoxLayout(m_symbolHost);
        m_symbolLayout->setContentsMargins(0, 0, 0, 4);
        layout->addWidget(m_symbolHost, 0, Qt::AlignHCenter);
        m_title = new KitLabel(QString(), theme::systemFont(13, QFont::DemiBold), KitLabel::Style::primary);
        layout->addWidget(m_title, 0, Qt::AlignHCenter);
        m_message = new KitLabel(QString(), theme::systemFont(12), KitLabel::Style::secondary);
        m_message->setWraps(true);
        layout->addWidget(m_message);
        layout->addStretch();
    }
    // Only fills in the content; rebuildList() decides through setVisible() whether the widget is
    // seen. This overload hides QWidget::show() for callers that hold an EmptyState.
    void show(const QString& symbol, const QString& title, const QString& message) {
        if (m_symbol != symbol) {
            m_symbol = symbol;
            // takeAt() hands over the layout item, and deleting that does not delete the widget it
            // held, so the old symbol is deleted separately below. On the first call there is no
            // item, and deleting null does nothing.
            delete m_symbolLayout->takeAt(0);
            for (QWidget* old : m_symbolHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                delete old;
            m_symbolLayout->addWidget(symbolView(symbol, 30, [] { return theme::tertiary(); }));
        }
        m_title->setText(title);
        m_message->setText(message);
    }
    const QString& title() const { return m_title->text(); }
    const QString& message() const { return m_message->text(); }

private:
    QWidget* m_symbolHost;
    QHBoxLayout* m_symbolLayout;
    QString m_symbol;
    KitLabel* m_title;
    KitLabel* m_message;
};

// The parts are made before the signals are connected, and rebuildList() comes last: through
// refreshChrome() it uses the clear buttons, the banner, the search field and the chips, which the
// make functions set.
HistoryView::HistoryView(PanelModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    setFixedSize(kViewWidth, kViewHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    auto* search = new QWidget;
    auto* searchPadding = new QHBoxLayout(search);
    searchPadding->setContentsMargins(12, 0, 12, 0);
    searchPadding->addWidget(makeSearch());
    layout->addWidget(search);
    layout->addWidget(makeFilterBar());
    layout->addWidget(makeBanner());

    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* grooveStyle = new CachedGrooveStyle;
    // setStyle() does not take ownership of a style, so the scroll area is made its parent and
    // deletes it.
    grooveStyle->setParent(m_scroll);
    m_scroll->verticalScrollBar()->setStyle(grooveStyle);
    auto* list = new QWidget;
    m_cardColumn = new QVBoxLayout(list);
    m_cardColumn->setContentsMargins(10, 2, 10, 8);
    m_cardColumn->setSpacing(6);
    // This stretch stays the last item of the column and keeps a short list at the top.
    // buildMoreCards() relies on it when it inserts cards just before the end.
    m_cardColumn->addStretch();
    m_scroll->setWidget(list);
    // The panel's material shows through the list; setWidget turns the filling on.
    m_scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    layout->addWidget(m_scroll, 1);
    m_emptyState = new EmptyState;
    m_empty = m_emptyState;
    layout->addWidget(m_empty, 1);
    layout->addWidget(makeFooter());

    // The next batch is made once less than about 200 px remain below, before the user reaches the
    // end. With a maximum of 600, that is from a value of 400 on.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= m_scroll->verticalScrollBar()->maximum() - 200)
            buildMoreCards();
    });
    connect(&model, &PanelModel::queryChanged, this, [this] {
        // While the user types, the field already holds the query, and setting it again would move
        // the caret to the end. The check lets through only changes made elsewhere, such as by the
        // clear button.
        if (m_search->text() != m_model.query())
            m_search->setText(m_model.query());
        // Selected before the rebuild, so that the new cards are marked and scrolled to by the new
        // selection.
        m_model.selectFirst();
        rebuildList();
    });
    connect(&model, &PanelModel::filterChanged, this, [this] { rebuildList(); });
    connect(&model, &PanelModel::selectedIDChanged, this, [this] { refreshSelection(); });
    connect(&model, &PanelModel::accessibilityTrustedChanged, this, [this] { refreshChrome(); });
    connect(&model, &PanelModel::openTokenChanged, this, [this] {
        m_scroll->verticalScrollBar()->setValue(0);
        focusSearch();
    });
    connect(&model, &PanelModel::nowChanged, this, [this] { refreshAges(); });
    connect(&model.store(), &HistoryStore::itemsChanged, this, [this] { rebuildList(); });
    rebuildList();
}

QWidget* HistoryView::makeHeader() {
    auto* header = new WindowDragArea;
    auto* layout = new QHBoxLayout(header);
    // The 15 px at the top leave room for the grab handle that paintEvent() draws behind the
    // header, which ends 10 px down.
    layout->setContentsMargins(14, 15, 10, 9);
    layout->setSpacing(8);
    QWidget* symbol = symbolView("square.on.square.fill", 14, [] { return theme::color(SystemColor::blue); });
    // Mouse events pass through the symbol and the title to the header, so a drag can begin on
    // them too.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(symbol);
    auto* title = new KitLabel("Área de transferência", theme::systemFont(13.5, QFont::DemiBold),
                               KitLabel::Style::primary);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(title);
    layout->addStretch(1);
    m_clearAll =
        new HeaderButton("Limpar tudo", QString(), "Apaga o histórico, mantendo os itens fixados", [this] {
            // The model may have no actions set; the click then does nothing.
            if (PanelActions* actions = m_model.actions())
                actions->clearAll();
        });
    layout->addWidget(m_clearAll);
    layout->addWidget(new HeaderButton(QString(), "gearshape", "Ajustes (Ctrl+,)", [this] {
        if (PanelActions* actions = m_model.actions())
            actions->openSettings();
    }));
    return header;
}

QWidget* HistoryView::makeSearch() {
    class SearchBox : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            const QPainterPath shape =
                theme::roundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8);
            painter.fillPath(shape, theme::primary(0.06));
            painter.setPen(QPen(theme::primary(0.08), 0.5));
            painter.drawPath(shape);
        }
    };
    auto* box = new SearchBox;
    box->setFixedHeight(30);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(9, 0, 9, 0);
    layout->setSpacing(6);
    layout->addWidget(symbolView("magnifyingglass", 13, [] { return theme::secondary(); }));
    m_search = new QLineEdit;
    m_search->setFrame(false);
    m_search->setPlaceholderText("Pesquisar no histórico");
    m_search->setFont(theme::systemFont(13));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet("QLineEdit { background: transparent; border: none; }");
    new CaretBlinkTimeout(*m_search);
    // textEdited is emitted for the user's edits but not for setText(), so writing the model's
    // query into the field does not send it back to the model.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_model.setQuery(text); });
    layout->addWidget(m_search, 1);
    class ClearButton : public PlainButton {
    public:
        using PlainButton::PlainButton;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            theme::paintSymbol(painter, "xmark.circle.fill", QRectF(rect()).center(), 12, theme::tertiary());
        }
    };
    // Clears the model's query, not the field; the field is emptied by the queryChanged handler.
    auto* clear = new ClearButton([this] { m_model.setQuery(QString()); });
    clear->setFixedSize(16, 16);
    clear->setAccessibleName("Limpar pesquisa");
    m_clearQuery = clear;
    layout->addWidget(clear);
    return box;
}

QWidget* HistoryView::makeFilterBar() {
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 8, 12, 6);
    layout->setSpacing(4);
    for (ClipFilter filter : allCases<ClipFilter>()) {
        auto* chip =
            new PanelChip(filterTitle(filter), std::nullopt, false, SystemColor::blue, [this, filter] {
                // The filter is set first, so that the first entry is chosen from the newly
                // filtered list.
                m_model.setFilter(filter);
                m_model.selectFirst();
            });
        // refreshChrome() compares this value with the model's filter to decide which chip is on.
        // The chip's own click does not settle that.
        chip->setProperty("filter", rawValue(filter));
        m_chips.push_back(chip);
        layout->addWidget(chip);
    }
    layout->addStretch(1);
    return bar;
}

QWidget* HistoryView::makeBanner() {
    class Banner : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            QColor orange = theme::color(SystemColor::orange);
            orange.setAlphaF(0.12);
            // The coloured shape is smaller than the widget: 12 px in at the sides and 6 px at the
            // bottom, the gap to the list. The layout margins of 20, 8, 20 and 14 add to that,
            // leaving 8 px of padding inside the shape on each side. Change the two sets of
            // numbers together.
            painter.fillPath(theme::roundedRect(QRectF(rect()).adjusted(12, 0, -12, -6), 8), orange);
        }
    };
    auto* banner = new Banner;
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(20, 8, 20, 14);
    layout->setSpacing(9);
    layout->addWidget(
        symbolView("exclamationmark.triangle.fill", 14, [] { return theme::color(SystemColor::orange); }));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new KitLabel("Colar automático indisponível", theme::systemFont(11.5, QFont::DemiBold),
                                  KitLabel::Style::primary));
    // The settings pane is named by the system's major version, read once when the banner is made:
    // 26 gives "Acessibilidade", 27 the longer name.
    const bool newPaneName = platform::service<platform::AppInfo>().osMajorVersion() >= 27;
    auto* message =
        new KitLabel(QString("Permita o Tavrin Orbel em %1. Até lá, o item só é copiado.")
                         .arg(newPaneName ? "Controle do Dispositivo e Acesso a Dados" : "Acessibilidade"),
                     theme::systemFont(10.5), KitLabel::Style::secondary);
    message->setWraps(true);
    texts->addWidget(message);
    layout->addLayout(texts, 1);
    layout->addSpacing(4);
    auto* allow = new QPushButton("Permitir");
    allow->setFont(theme::systemFont(11));
    connect(allow, &QPushButton::clicked, this, [this] {
        if (PanelActions* actions = m_model.actions())
            actions->requestAccessibility();
    });
    layout->addWidget(allow);
    m_banner = banner;
    return banner;
}

QWidget* HistoryView::makeFooter() {
    class Footer : public WindowDragArea {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), theme::primary(0.035));
            painter.fillRect(QRectF(0, 0, width(), 0.5), theme::primary(0.08));
        }
    };
    auto* footer = new Footer;
    footer->setObjectName("footer");
    // A fixed height leaves the rest of the panel to the list or the empty state, which have the
    // stretch.
    footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Two rows: the keys as Linux users read them are too long for one at the panel's width,
    // and a squeezed hint would be cut or drawn over its neighbour.
    auto* rows = new QVBoxLayout(footer);
    rows->setContentsMargins(14, 6, 14, 6);
    rows->setSpacing(4);
    const std::initializer_list<std::pair<const char*, const char*>> kRows[] = {
        {{"Return", "Colar"}, {"Shift+Return", "Texto puro"}, {"Tab", "Filtro"}},
        {{"Ctrl+P", "Fixar"}, {"Ctrl+Backspace", "Excluir"}},
    };
    for (const auto& hints : kRows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(11);
        for (const auto& [key, label] : hints) {
            QWidget* hint = keyHint(key, label);
            // As in the header, a press on a hint reaches the footer and can start a drag.
            hint->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(hint);
        }
        row->addStretch(1);
        rows->addLayout(row);
    }
    return footer;
}

// Brings the view in line with the model after a change of query, filter or items. Listed cards
// become spares under their entry's id, the first batch is built from them, and what is left over
// is hidden and cut to kSpareCards. Hiding comes after building, so a card that is used again
// straight away is not hidden in between.
void HistoryView::rebuildList() {
    // Taken out of the list before anything else, so that nothing reached from a change walks
    // it; the cards are given the entries listed now, their own first.
    for (ClipCard* card : std::exchange(m_cards, {})) {
        m_cardColumn->removeWidget(card);
        m_spareCards.insert(card->item().id, card);
    }
    m_visibleCount = m_model.visibleItems().size();
    buildMoreCards();
    for (ClipCard* spare : std::as_const(m_spareCards))
        spare->hide();
    discardSpareCards(kSpareCards);
    const bool empty = m_visibleCount == 0;
    m_scroll->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty) {
        // A query of blanks alone counts as none here, and the text then depends on the filter. A
        // real query takes precedence over the filter, and the message quotes it untrimmed.
        const bool hasQuery = !trimmedOfBlanks(m_model.query()).isEmpty();
        if (hasQuery)
            m_emptyState->show("magnifyingglass", "Nenhum resultado",
                               QString("Nada encontrado para “%1”.").arg(m_model.query()));
        else
            m_emptyState->show(
                "clipboard",
                m_model.filter() == ClipFilter::all ? QString("Nada copiado ainda")
                                                    : "Nada em " + filterTitle(m_model.filter()),
                "Copie algo com Ctrl+C e ele aparece aqui.\nFixe itens para mantê-los ao limpar.");
    }
    refreshChrome();
    // Laid out now, so that the selected card can be scrolled to before the next paint.
    m_cardColumn->activate();
    // Back to the top first; refreshSelection() may then scroll to the selected card, which the
    // opposite order would undo.
    m_scroll->verticalScrollBar()->setValue(0);
    refreshSelection();
}

// Adds the next batch after the cards already listed and does nothing once all are there. With 20
// entries the calls bring the list to 8, 16 and then 20 cards.
void HistoryView::buildMoreCards() {
    const qsizetype built = qsizetype(m_cards.size());
    if (built >= m_visibleCount)
        return;
    const QList<ClipItem>& visible = m_model.visibleItems();
    const qsizetype end = std::min(visible.size(), built + kCardBatch);
    // Spare cards of entries about to be listed keep them; the others are free to take any.
    QSet<QUuid> coming;
    for (qsizetype i = built; i < end; ++i)
        coming.insert(visible[i].id);
    QList<ClipCard*> free;
    for (auto it = m_spareCards.cbegin(); it != m_spareCards.cend(); ++it) {
        if (!coming.contains(it.key()))
            free.append(it.value());
    }
    for (qsizetype i = built; i < end; ++i) {
        // Three sources in order: the spare that showed this same entry, a spare no entry of this
        // batch needs, and only then a new card. take() gives null when there is no spare under
        // the id.
        ClipCard* card = m_spareCards.take(visible[i].id);
        if (!card && !free.isEmpty()) {
            card = free.takeLast();
            // The card is filed under the entry it still carries, so it has to leave the spares
            // before bind() gives it another.
            m_spareCards.remove(card->item().id);
        }
        if (card)
            card->bind(visible[i], int(i));
        else
            card = new ClipCard(visible[i], int(i), m_model);
        card->setSelected(m_model.selectedID() == visible[i].id);
        // Goes in just before the closing stretch: with three cards the column counts four items,
        // and the new card gets index 3.
        m_cardColumn->insertWidget(m_cardColumn->count() - 1, card);
        // The layout would show it only from the event loop; it is drawn before that.
        card->show();
        m_cards.push_back(card);
    }
    m_cardColumn->activate();
}

// Drops spares until at most `keep` are left, in the container's order and not by age. With 70
// spares and 64 to keep, six go. They leave the container at once, so none can be bound again
// while it waits to be deleted.
void HistoryView::discardSpareCards(qsizetype keep) {
    // Deleted from the event loop: the card whose menu deleted its entry is still in that menu's
    // hands.
    for (auto it = m_spareCards.begin(); it != m_spareCards.end() && m_spareCards.size() > keep;) {
        it.value()->hide();
        it.value()->deleteLater();
        it = m_spareCards.erase(it);
    }
}

void HistoryView::refreshAges() {
    for (ClipCard* card : m_cards)
        card->refreshAge();
}

void HistoryView::refreshSelection() {
    const auto& selected = m_model.selectedID();
    if (selected) {
        // A selection beyond the cards made so far brings them in.
        const QList<ClipItem> visible = m_model.visibleItems();
        const auto it = std::find_if(visible.begin(), visible.end(),
                                     [&selected](const ClipItem& item) { return item.id == *selected; });
        // With 8 cards built and the selection at index 20 of 30, two batches bring the count to
        // 24, which is past the index. The second condition ends the loop when all cards are made,
        // as buildMoreCards() would then add nothing and the loop would not end. A selected entry
        // that is not listed builds nothing.
        while (it != visible.end() && qsizetype(m_cards.size()) <= it - visible.begin() &&
               qsizetype(m_cards.size()) < m_visibleCount)
            buildMoreCards();
    }
    ClipCard* selectedCard = nullptr;
    for (ClipCard* card : m_cards) {
        // An empty selection equals no id, so with nothing selected every listed card is unmarked
        // and the list does not scroll.
        card->setSelected(selected == card->item().id);
        if (card->isSelected())
            selectedCard = card;
    }
    // Scrolling builds the cards coming into reach, which grows the list: not while walking it.
    if (selectedCard)
        m_scroll->ensureWidgetVisible(selectedCard, 0, 0);
}

void HistoryView::refreshChrome() {
    const QList<ClipItem>& items = m_model.store().items();
    // Clearing keeps pinned entries, so the button is enabled only if some entry is not pinned.
    // all_of() is true for an empty list, which disables it for an empty history as well.
    m_clearAll->setEnabled(
        !std::all_of(items.begin(), items.end(), [](const ClipItem& item) { return item.pinned; }));
    m_clearQuery->setVisible(!m_model.query().isEmpty());
    m_banner->setVisible(!m_model.accessibilityTrusted());
    // The field follows the appearance like the kit's own labels.
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::Text, theme::primary());
    palette.setColor(QPalette::PlaceholderText, theme::tertiary());
    m_search->setPalette(palette);
    for (PanelChip* chip : m_chips)
        chip->setOn(chip->property("filter").toString() == rawValue(m_model.filter()));
}

// The text last set by rebuildList() for an empty list; it stays as it was while cards are shown.
QString HistoryView::emptyTitle() const {
    return m_emptyState->title();
}

QString HistoryView::emptyMessage() const {
    return m_emptyState->message();
}

void HistoryView::focusSearch() {
    // Deferred until the window is shown and can take the focus.
    QMetaObject::invokeMethod(
        this, [this] { m_search->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
}

void HistoryView::paintEvent(QPaintEvent*) {
    // Drawn under every change of the list, so copied from a picture.
    QPainter painter(this);
    const QColor outline = theme::primary(0.14);
    const QColor grip = theme::primary(0.2);
    // Both colours are in the key with their alpha, so a change of appearance leads to a new
    // picture instead of the old one.
    const QString key =
        QString("historyview:%1:%2").arg(outline.name(QColor::HexArgb), grip.name(QColor::HexArgb));
    theme::paintCached(painter, QPoint(), size(), key, [&](QPainter& drawing) {
        drawing.setPen(QPen(outline, 0.5));
        // The inset is half the pen's width, which keeps the whole 0.5 px line inside the widget
        // instead of cutting off its outer half.
        drawing.drawPath(theme::roundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), kViewRadius));
        // The grab handle over the header says the panel can be dragged.
        const QRectF handle((width() - kHandleSize.width()) / 2, kHandleTop, kHandleSize.width(),
                            kHandleSize.height());
        // At the panel's width of 400 the handle starts at (400 - 36) / 2 = 182 and covers 6 to 10
        // px from the top.
        drawing.fillPath(theme::capsule(handle), grip);
    });
}

} // namespace orbel::ambrix
