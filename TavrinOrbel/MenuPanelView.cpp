/*
 * Builds the panel as one scrolled column and keeps it in step with the tool registry and the
 * panel layout. The blocks are fixed at construction: refresh() only shows or hides them, while
 * the note and the row of grey badges are rebuilt when their content changes. The column runs
 * header, quit confirmation, note, blocks, badge row, stretch, and the insert positions rely on
 * that order. Refreshes, the confirmation and layout requests of the content all end in
 * scheduleHeightReport(), which merges them into one later measurement and passes the height on
 * only if it changed.
 */
#include "MenuPanelView.h"

#include "HeaderButton.h"
#include "PanelLayout.h"
#include "TavrinIcon.h"
#include "ToolRegistry.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/Orbel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelLinkButton.h"
#include "OrbelCore/PanelSectionControl.h"
#include "OrbelCore/PlainButton.h"
#include "OrbelCore/Theme.h"
#include "OrbelCore/ToolBadge.h"
#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QEvent>
#include <QGraphicsColorizeEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The red rounded backdrop of the quit confirmation.
class TintedBackdrop : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor red = theme::color(SystemColor::red);
        red.setAlphaF(0.1);
        painter.fillPath(theme::roundedRect(QRectF(rect()), 12), red);
    }
};

// A switched-off tool's badge: grey, slightly transparent, a click opens its settings page.
class OffBadge : public PlainButton {
public:
    // Symbol and tint are copied, because the ToolInfo passed in is a local of rebuildOffRow().
    OffBadge(const ToolInfo& info, std::function<void()> action, QWidget* parent)
        : PlainButton(std::move(action), parent), m_symbol(info.symbol), m_tint(info.tint) {
        setFixedSize(20, 20);
        setToolTip(info.name + " está desligada. Clique para abrir os ajustes.");
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(0.7);
        // Fully desaturated: the tint's grey of the same lightness.
        const QColor tint = theme::color(m_tint);
        // qGray weighs green most and blue least: pure red becomes (87, 87, 87), pure blue (39,
        // 39, 39).
        const int grey = qGray(tint.rgb());
        ToolBadge::paint(painter, QRectF(rect()), m_symbol, QColor(grey, grey, grey));
    }

private:
    QString m_symbol;
    SystemColor m_tint;
};

} // namespace

MenuPanelView::MenuPanelView(ToolRegistry& registry, PanelLayout& layout, std::vector<Block> blocks,
                             OpenSettings openSettings, std::function<void(double)> onHeightChange,
                             std::function<void()> terminate, QWidget* parent)
    : QWidget(parent), m_registry(registry), m_layout(layout), m_openSettings(std::move(openSettings)),
      m_onHeightChange(std::move(onHeightChange)), m_terminate(std::move(terminate)) {
    setFixedWidth(kWidth);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The content scrolls, with visible indicators, only when it is taller than the window.
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content follows the viewport's size but is not squeezed below its minimum height; that
    // is the point where the vertical bar appears.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);

    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(6);
    m_column->addWidget(makeHeader());
    m_quitConfirmation = makeQuitConfirmation();
    // Hidden rather than left out, so it keeps position 1 in the column and the note can be
    // inserted at 2.
    m_quitConfirmation->setVisible(false);
    m_column->addWidget(m_quitConfirmation);

    for (Block& block : blocks) {
        if (!block.view)
            continue;
        // The wrapper is what refresh() hides and attaches the section control to, so the
        // visibility the tool gave its own widget stays untouched.
        auto* scope = new QWidget;
        auto* scopeLayout = new QVBoxLayout(scope);
        scopeLayout->setContentsMargins(0, 0, 0, 0);
        scopeLayout->addWidget(block.view);
        m_column->addWidget(scope);
        m_blocks.push_back({block.toolId, scope});
    }
    m_column->addStretch(1);
    // The layout has to be set before this call for the scroll area to show the content. The
    // scroll area also takes ownership of it.
    m_scroll->setWidget(m_content);
    m_content->installEventFilter(this);

    // All three signals lead to the same refresh(), which works everything out again from the
    // current state, so their order does not matter. The first call below fills in the subtitle,
    // the note and the badge row.
    connect(&m_registry, &ToolRegistry::enabledChanged, this, &MenuPanelView::refresh);
    connect(&m_layout, &PanelLayout::collapsedChanged, this, &MenuPanelView::refresh);
    connect(&m_layout, &PanelLayout::hiddenChanged, this, &MenuPanelView::refresh);
    refresh();
}

QWidget* MenuPanelView::makeHeader() {
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 2, 4, 0);
    row->setSpacing(10);
    row->addWidget(new TavrinIcon(28, header));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(
        new KitLabel(Orbel::name, theme::systemFont(13, QFont::DemiBold), KitLabel::Style::primary));
    // Left empty here; refresh() writes the count before the constructor is done, so the header
    // must be made first.
    m_subtitle = new KitLabel(QString(), theme::systemFont(11), KitLabel::Style::secondary);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch(1);

    QPointer<MenuPanelView> self(this);
    row->addWidget(new HeaderButton("gearshape", "Ajustes do " + Orbel::name, [self] {
        if (self)
            self->m_openSettings(std::nullopt);
    }));
    // This button only opens the confirmation, and a second click withdraws it; m_terminate runs
    // from the confirmation's own button.
    row->addWidget(new HeaderButton("power", "Sair do " + Orbel::name, [self] {
        if (self)
            self->setConfirmingQuit(!self->m_confirmingQuit);
    }));
    return header;
}

QWidget* MenuPanelView::makeQuitConfirmation() {
    auto* box = new TintedBackdrop;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(new ToolBadge("power", SystemColor::red, 28));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(new KitLabel("Sair do " + Orbel::name + "?", theme::systemFont(12, QFont::DemiBold),
                                  KitLabel::Style::primary));
    auto* detail = new KitLabel("Todas as ferramentas param até você abrir o app de novo.",
                                theme::systemFont(11), KitLabel::Style::secondary);
    detail->setWraps(true);
    texts->addWidget(detail);
    row->addLayout(texts, 1);
    row->addSpacing(6);

    QPointer<MenuPanelView> self(this);
    const QColor accent = palette().color(QPalette::Highlight);
    row->addWidget(new PanelChip("Cancelar", std::nullopt, false, accent, [self] {
        if (self)
            self->setConfirmingQuit(false);
    }));
    row->addWidget(new PanelChip("Sair", std::nullopt, true, SystemColor::red, [self] {
        if (self && self->m_terminate)
            self->m_terminate();
    }));
    return box;
}

void MenuPanelView::setConfirmingQuit(bool confirming) {
    // An unchanged state returns early and so asks for no new measurement.
    if (m_confirmingQuit == confirming)
        return;
    m_confirmingQuit = confirming;
    m_quitConfirmation->setVisible(confirming);
    scheduleHeightReport();
}

// The count covers the whole registry, whether or not a tool has a block or is hidden from the
// panel: with five tools, three of them enabled and one of those hidden, the subtitle reads "3 de
// 5 ferramentas ligadas".
void MenuPanelView::refresh() {
    int switchedOn = 0;
    for (const auto& tool : m_registry.tools()) {
        if (m_registry.isEnabled(tool->info().id))
            ++switchedOn;
    }
    m_subtitle->setText(
        QString("%1 de %2 ferramentas ligadas").arg(switchedOn).arg(m_registry.tools().size()));

    for (const ShownBlock& block : m_blocks) {
        const QString id = block.toolId;
        const bool shown = !m_layout.hidden().contains(id);
        block.scope->setVisible(shown);
        if (!shown)
            continue;
        PanelLayout* layout = &m_layout;
        QPointer<MenuPanelView> self(this);
        // Handed over again on each refresh so that it carries the current collapsed state. Its
        // first two actions change only the layout, whose signals then bring the view up to date.
        // A hidden block is skipped above and gets its control when it is shown again.
        setPanelSectionControl(block.scope, PanelSectionControl(
                                                m_layout.collapsed().contains(id),
                                                [layout, id] { layout->toggleCollapsed(id); },
                                                [layout, id] { layout->setShown(id, false); },
                                                [self, id] {
                                                    if (self)
                                                        self->m_openSettings(id);
                                                }));
    }
    rebuildNote();
    rebuildOffRow();
    scheduleHeightReport();
}

// Picks one of three states: no blocks were handed in, there are blocks but the layout hides them
// all, or at least one is shown and no note is needed. With two blocks, hiding one leaves the text
// empty; hiding the second brings up the note with the link.
void MenuPanelView::rebuildNote() {
    QString text;
    bool withLink = false;
    if (m_blocks.empty()) {
        text = "Nenhuma ferramenta ligada.";
    } else if (shownBlockIds().isEmpty()) {
        text = "As ferramentas ligadas estão fora do painel.";
        withLink = true;
    }
    // Comparing the text is enough, since the link belongs to just one of the texts.
    if (text == m_noteText)
        return;
    m_noteText = text;
    if (m_note) {
        // Hiding frees the space in the column at once. Deletion waits for the event loop, because
        // the link inside may be what is being clicked.
        m_note->hide();
        m_note->deleteLater();
        m_note = nullptr;
    }
    if (text.isEmpty())
        return;

    m_note = new QWidget;
    auto* column = new QVBoxLayout(m_note);
    column->setContentsMargins(0, 18, 0, 18);
    column->setSpacing(6);
    auto* message = new KitLabel(text, theme::systemFont(12), KitLabel::Style::secondary);
    column->addWidget(message, 0, Qt::AlignHCenter);
    if (withLink) {
        QPointer<MenuPanelView> self(this);
        column->addWidget(new PanelLinkButton("Escolher nos Ajustes", QString("gearshape"),
                                              [self] {
                                                  if (self)
                                                      self->m_openSettings(std::nullopt);
                                              }),
                          0, Qt::AlignHCenter);
    }
    // Under the header and the quit confirmation, above the blocks.
    m_column->insertWidget(2, m_note);
}

// With A enabled, B switched off and C switched off but hidden, only B gets a badge. Badges follow
// the registry's order.
void MenuPanelView::rebuildOffRow() {
    QStringList off;
    for (const auto& tool : m_registry.tools()) {
        const QString id = tool->info().id;
        if (!m_registry.isEnabled(id) && !m_layout.hidden().contains(id))
            off << id;
    }
    // Keeps the rule that the row exists exactly when the list is not empty, and spares a rebuild
    // when neither has changed.
    if (off == m_offIds && (m_offRow != nullptr) == !off.isEmpty())
        return;
    m_offIds = off;
    if (m_offRow) {
        m_offRow->hide();
        m_offRow->deleteLater();
        m_offRow = nullptr;
    }
    if (off.isEmpty())
        return;

    m_offRow = new QWidget;
    auto* row = new QHBoxLayout(m_offRow);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    row->addWidget(new KitLabel("Desligadas", theme::systemFont(11), KitLabel::Style::secondary));
    QPointer<MenuPanelView> self(this);
    for (const QString& id : off) {
        // The ids were gathered from this same registry just above, so the lookup is used without
        // a null test.
        const ToolInfo info = m_registry.tool(id)->info();
        row->addWidget(new OffBadge(
            info,
            [self, id] {
                if (self)
                    self->m_openSettings(id);
            },
            m_offRow));
    }
    row->addStretch(1);
    // After the blocks, before the closing stretch.
    m_column->insertWidget(m_column->count() - 1, m_offRow);
}

QString MenuPanelView::subtitle() const {
    return m_subtitle->text();
}

QString MenuPanelView::emptyNote() const {
    return m_noteText;
}

// Goes by the layout's hidden set rather than by widget visibility, which is false for each block
// while the panel itself is off screen.
QStringList MenuPanelView::shownBlockIds() const {
    QStringList ids;
    for (const ShownBlock& block : m_blocks) {
        if (!m_layout.hidden().contains(block.toolId))
            ids << block.toolId;
    }
    return ids;
}

QStringList MenuPanelView::offBadgeIds() const {
    return m_offRow ? m_offIds : QStringList();
}

bool MenuPanelView::eventFilter(QObject* watched, QEvent* event) {
    // A block that changes size by itself makes Qt send this event to the content widget, so the
    // height follows changes that refresh() does not hear of. The event is passed on, not
    // consumed.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        scheduleHeightReport();
    return QWidget::eventFilter(watched, event);
}

void MenuPanelView::scheduleHeightReport() {
    // Until reportHeight() clears the flag, further requests join the pending one: a refresh
    // followed by several layout requests costs one measurement.
    if (m_heightReportPending)
        return;
    m_heightReportPending = true;
    QPointer<MenuPanelView> self(this);
    // After the layout has settled, so the reported height is the new one.
    platform::service<platform::Scheduler>().post([self] {
        if (self)
            self->reportHeight();
    });
}

double MenuPanelView::fittingHeight() {
    // Brings pending layout changes into the size hints before they are read. If some item's
    // height depends on its width, as with wrapped text, the height is asked for at kWidth;
    // otherwise -1 selects the plain size hint.
    m_column->activate();
    const int forWidth = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(kWidth) : -1;
    return forWidth > 0 ? forWidth : m_column->totalSizeHint().height();
}

void MenuPanelView::reportHeight() {
    // Cleared before measuring and calling out, so a change caused by the callback can schedule a
    // new report. The last height starts at 0, so the first positive measurement is passed on,
    // even if the controller has already sized the window to it.
    m_heightReportPending = false;
    const double height = fittingHeight();
    if (height == m_reportedHeight)
        return;
    m_reportedHeight = height;
    if (m_onHeightChange)
        m_onHeightChange(height);
}

} // namespace orbel
