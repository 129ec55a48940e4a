/*
 * Builds the window tool's block of the panel once, in the constructor, from the target
 * application, the permission state, the screens and the model as they are at that moment; nothing
 * here follows later changes. A click on a layout button or chip does not act directly: it hands
 * m_dismiss an action that applies the layout to the target. The permission row takes the same
 * path with its request.
 */
#include "WindowsPanelView.h"

#include "LayoutButton.h"
#include "WindowsTool.h"

#include "OrbelCore/KitLabel.h"
#include "OrbelCore/PanelChip.h"
#include "OrbelCore/PanelRow.h"
#include "OrbelCore/PanelSection.h"
#include "OrbelCore/PanelWarning.h"
#include "OrbelCore/SystemPermission.h"
#include "OrbelCore/Theme.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace orbel::windows {

namespace {

constexpr int kSpacing = 6;
constexpr int kAccessoryIconSize = 14;

// Grid order, read row by row, which differs from the enum's: center comes last instead of after
// maximize. With five columns the fifteen entries fill three rows exactly, so adding one starts a
// fourth row.
constexpr WindowLayout kGrid[] = {
    WindowLayout::leftHalf,      WindowLayout::rightHalf,   WindowLayout::topHalf,
    WindowLayout::bottomHalf,    WindowLayout::maximize,    WindowLayout::firstThird,
    WindowLayout::centerThird,   WindowLayout::lastThird,   WindowLayout::firstTwoThirds,
    WindowLayout::lastTwoThirds, WindowLayout::topLeft,     WindowLayout::topRight,
    WindowLayout::bottomLeft,    WindowLayout::bottomRight, WindowLayout::center,
};

} // namespace

WindowsPanelView::WindowsPanelView(WindowsTool& tool, std::optional<platform::RunningApplication> target,
                                   PanelDismiss dismiss, QWidget* parent)
    : QWidget(parent), m_tool(tool), m_target(std::move(target)), m_dismiss(std::move(dismiss)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const ToolInfo info = m_tool.info();
    // makeAccessory and makeContent are arguments of one call, so C++ does not fix which runs
    // first; neither may rely on the other. The second also fills m_permissionRow, m_buttons,
    // m_chips and m_dragHint.
    m_section = new PanelSection(info.name, info.symbol, info.tint, makeAccessory(), makeContent(), this);
    layout->addWidget(m_section);
}

QString WindowsPanelView::dragHint() const {
    return m_dragHint;
}

QWidget* WindowsPanelView::makeAccessory() {
    // Without a target or a name for it there is nothing to show, and the section is given a null
    // accessory.
    if (!m_target || m_target->name.isEmpty())
        return nullptr;
    auto* accessory = new QWidget;
    auto* row = new QHBoxLayout(accessory);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QIcon icon = m_target->appPath.isEmpty()
                           ? QIcon()
                           : platform::service<platform::Workspace>().icon(m_target->appPath);
    if (!icon.isNull()) {
        auto* picture = new QLabel;
        picture->setFixedSize(kAccessoryIconSize, kAccessoryIconSize);
        // The pixmap is asked for at the widget's pixel ratio so that the icon stays sharp on
        // dense screens: 14 points at ratio 2 are 28 pixels.
        picture->setPixmap(icon.pixmap(QSize(kAccessoryIconSize, kAccessoryIconSize), devicePixelRatioF()));
        row->addWidget(picture);
    }
    auto* name = new KitLabel(m_target->name, theme::systemFont(11), KitLabel::Style::secondary);
    name->setLineLimit(1, false);
    row->addWidget(name);
    accessory->setToolTip("Os botões mexem na janela da frente do " + m_target->name);
    return accessory;
}

QWidget* WindowsPanelView::makeContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    const SystemPermission accessibility(SystemPermission::accessibility);
    // m_permissionRow stays null when the permission is granted, which is how permissionRow()
    // reports it.
    if (!accessibility.isGranted()) {
        QWidget* warning = makePanelWarning("Permitir " + accessibility.title());
        // The permission is captured by value, since the local one is gone by the time the row is
        // clicked.
        m_permissionRow = new PanelRow(
            [this, accessibility] { m_dismiss([accessibility] { accessibility.request(); }); }, warning);
        column->addWidget(m_permissionRow);
    }
    column->addWidget(makeGrid());
    column->addWidget(makeChips());
    return content;
}

QWidget* WindowsPanelView::makeGrid() {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(kSpacing);
    layout->setVerticalSpacing(kSpacing);
    const Tint tint = m_tool.info().tint;
    int index = 0;
    for (WindowLayout layoutCase : kGrid) {
        auto* button =
            new LayoutButton(layoutCase, tint, m_tool.model().hotKey(layoutCase), [this, layoutCase] {
                // The inner action holds the tool's address and copies of the layout and target,
                // not this, so it can run after the view is destroyed. The tool itself must still
                // exist then.
                m_dismiss(
                    [tool = &m_tool, layoutCase, target = m_target] { tool->apply(layoutCase, target); });
            });
        button->setMinimumWidth(10);
        // Index 7, lastThird, lands in row 1 (7 / 5) and column 2 (7 % 5), both counted from 0.
        layout->addWidget(button, index / kColumns, index % kColumns);
        m_buttons.push_back(button);
        ++index;
    }
    // Equal stretch, together with the small minimum width above, lets the columns share the width
    // evenly.
    for (int c = 0; c < kColumns; ++c)
        layout->setColumnStretch(c, 1);
    return grid;
}

QWidget* WindowsPanelView::makeChips() {
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    auto addChip = [&](const QString& title, const QString& symbol, WindowLayout layout) {
        auto* chip = new PanelChip(title, symbol, false, SystemColor::blue, [this, layout] {
            m_dismiss([tool = &m_tool, layout, target = m_target] { tool->apply(layout, target); });
        });
        row->addWidget(chip);
        m_chips.push_back(chip);
    };
    addChip("Antes", "arrow.uturn.backward", WindowLayout::restore);
    // Another display needs at least two screens; with one, the chip is left out and m_chips holds
    // just the restore chip.
    if (platform::service<platform::Screens>().screens().size() >= 2)
        addChip("Outra tela", "rectangle.on.rectangle", WindowLayout::nextDisplay);
    row->addStretch();
    const WindowsModel& model = m_tool.model();
    // With dragging off m_dragHint is never assigned and stays empty, as dragHint() promises.
    if (model.dragEnabled()) {
        m_dragHint = glyphs(model.dragModifiers()) + " + arrastar move";
        row->addWidget(new KitLabel(m_dragHint, theme::systemFont(11), KitLabel::Style::secondary));
    }
    return chips;
}

} // namespace orbel::windows
