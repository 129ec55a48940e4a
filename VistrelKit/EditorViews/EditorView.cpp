/*
 * Stacks the toolbar, the canvas area and the bottom bar in one column, with thin dividers between
 * them. The crop bar and the banner share a floating holder laid over the canvas. The parts all
 * work on one EditorModel, whose tool and banner signals lead to refresh(), which decides what
 * floats.
 */
#include "EditorView.h"

#include "CanvasScrollArea.h"
#include "CropBar.h"
#include "EditorBottomBar.h"
#include "EditorToolbar.h"

#include <QFrame>
#include <QGridLayout>

namespace orbel::vistrel {

namespace {

constexpr int kViewMinimumWidth = 820;
constexpr int kViewMinimumHeight = 480;
constexpr int kFloatingInset = 12;
constexpr int kFloatingSpacing = 8;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

} // namespace

EditorView::EditorView(std::shared_ptr<EditorModel> sharedModel, ColorPanelBridge& colorPanel,
                       EditorCommands commands, QWidget* parent)
    : QWidget(parent), m_model(*sharedModel) {
    // Later lines use this reference, because the shared pointer is moved into the canvas area
    // partway through and may be empty afterwards.
    EditorModel& model = *sharedModel;
    setMinimumSize(kViewMinimumWidth, kViewMinimumHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolbar = new EditorToolbar(model, colorPanel, this);
    column->addWidget(m_toolbar);
    column->addWidget(divider(this));

    auto* canvasArea = new QWidget(this);
    auto* stack = new QGridLayout(canvasArea);
    stack->setContentsMargins(0, 0, 0, 0);
    m_canvasArea = new CanvasScrollArea(std::move(sharedModel), canvasArea);
    stack->addWidget(m_canvasArea, 0, 0);
    // Only as large as the bars it holds, so the canvas keeps the clicks around them.
    auto* floating = new QWidget(canvasArea);
    auto* bars = new QVBoxLayout(floating);
    bars->setContentsMargins(kFloatingInset, kFloatingInset, kFloatingInset, kFloatingInset);
    bars->setSpacing(kFloatingSpacing);
    m_cropBar = new CropBar(model, floating);
    m_banner = new MessageBanner(model, floating);
    bars->addWidget(m_cropBar, 0, Qt::AlignHCenter);
    bars->addWidget(m_banner, 0, Qt::AlignHCenter);
    // Both widgets sit in cell 0, 0 and so overlap; the holder is created after the canvas area,
    // which puts it on top.
    stack->addWidget(floating, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    column->addWidget(canvasArea, 1);

    column->addWidget(divider(this));
    m_bottomBar = new EditorBottomBar(model, std::move(commands), this);
    column->addWidget(m_bottomBar);

    connect(&model, &EditorModel::toolChanged, this, &EditorView::refresh);
    connect(&model, &EditorModel::bannerChanged, this, &EditorView::refresh);
    refresh();
}

void EditorView::refresh() {
    m_cropBar->setVisible(m_model.tool() == EditorTool::crop);
    m_banner->setVisible(m_model.banner().has_value());
    // Asks isHidden() rather than isVisible(): a child isn't visible while its parent is hidden or
    // the window not yet shown, so with isVisible() a hidden holder would never come back. The
    // holder goes away when both bars are hidden.
    m_cropBar->parentWidget()->setVisible(!m_cropBar->isHidden() || !m_banner->isHidden());
}

} // namespace orbel::vistrel
