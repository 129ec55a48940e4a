/*
 * Builds a row of tool buttons, colour dots, a thickness button, undo and four finishing buttons,
 * and keeps their look in step with the editor model. Clicks on the first three groups only write
 * to the model; its change signals then lead to refresh, which reads the state back and marks the
 * buttons. Undo and the finishing buttons call the host's functions instead. The model is held by
 * reference and must outlive the toolbar.
 */
#include "InlineToolbar.h"

#include "ColorDot.h"
#include "InlineCopyButton.h"
#include "SizeButton.h"
#include "SymbolButton.h"
#include "ToolLabels.h"

#include "OrbelCore/Theme.h"

namespace orbel::vistrel {

namespace {

constexpr int kInlineSpacing = 2;
constexpr int kInlinePadding = 5;
constexpr int kInlineDotSpacing = 5;
constexpr int kInlineGroupPadding = 4;
constexpr qreal kInlineSeparatorHeight = 18;
constexpr qreal kInlineSeparatorOpacity = 0.18;

// The thickness button shows one filled circle, shrunk to suit the current size: large is drawn in
// full, small at 0.45 of it. The return after the switch covers a value that matches no
// enumerator.
qreal thicknessScale(StrokeSize size) {
    switch (size) {
    case StrokeSize::small:
        return 0.45;
    case StrokeSize::medium:
        return 0.7;
    case StrokeSize::large:
        return 1.0;
    }
    return 0.7;
}

// A separator with 4 pt either side.
QWidget* paddedSeparator(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(kInlineGroupPadding, 0, kInlineGroupPadding, 0);
    row->addWidget(new BarSeparator(kInlineSeparatorHeight, theme::white(kInlineSeparatorOpacity), holder));
    return holder;
}

SymbolButton* inlineButton(const QString& symbol, const QString& help, std::function<void()> action,
                           QWidget* parent) {
    auto* button = new SymbolButton(symbol, SymbolButtonLook::inlineButton(), std::move(action), parent);
    button->setToolTip(help);
    return button;
}

} // namespace

// Keeps the order of allCases, which becomes the order of the buttons when the result is passed to
// the constructor. The constructor itself doesn't filter, so a list that holds crop would get a
// crop button.
std::vector<EditorTool> InlineToolbar::inPlaceTools() {
    std::vector<EditorTool> tools;
    for (EditorTool tool : allCases<EditorTool>()) {
        if (tool != EditorTool::crop)
            tools.push_back(tool);
    }
    return tools;
}

InlineToolbar::InlineToolbar(EditorModel& model, Actions actions, std::vector<EditorTool> tools,
                             std::vector<RGBA> colors, QWidget* parent)
    : MaterialBar({.cornerRadius = 12, .dark = true, .borderOpacity = 0.12, .shadow = false}, parent),
      m_model(model), m_actions(std::move(actions)) {
    // From here on the callbacks must be read from m_actions, since the actions parameter has been
    // moved from.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kInlinePadding, kInlinePadding, kInlinePadding, kInlinePadding);
    row->setSpacing(kInlineSpacing);

    for (EditorTool tool : tools) {
        // The tool is captured by value because the loop variable is gone by the time of a click.
        // The button isn't marked here: that waits for the model's toolChanged signal.
        auto* button = inlineButton(
            symbol(tool), toolHelp(tool), [this, tool] { m_model.setTool(tool); }, this);
        row->addWidget(button);
        m_toolButtons.emplace_back(tool, button);
    }
    row->addWidget(paddedSeparator(this));

    auto* dots = new QWidget(this);
    auto* dotRow = new QHBoxLayout(dots);
    dotRow->setContentsMargins(kInlineGroupPadding, 0, kInlineGroupPadding, 0);
    dotRow->setSpacing(kInlineDotSpacing);
    for (const RGBA& color : colors) {
        auto* dot = new ColorDot(
            color, ColorDotLook::inline_, [this, color] { m_model.setColor(color); }, dots);
        dotRow->addWidget(dot);
        m_colorDots.push_back(dot);
    }
    row->addWidget(dots);

    // The tooltip starts empty because refresh writes it together with the icon scale, and the
    // constructor ends with a call to refresh. Each click moves one size on, so three clicks come
    // back to the first.
    m_thickness = inlineButton(
        QStringLiteral("circle.fill"), QString(), [this] { m_model.setSize(nextStrokeSize(m_model.size())); },
        this);
    row->addWidget(m_thickness);
    // This callback is looked up in m_actions at each click, while the ones wrapped by run are
    // copied when the button is made.
    m_undo = inlineButton(
        QStringLiteral("arrow.uturn.backward"), QStringLiteral("Desfazer (Ctrl+Z)"),
        [this] {
            if (m_actions.onUndo)
                m_actions.onUndo();
        },
        this);
    row->addWidget(m_undo);
    row->addWidget(paddedSeparator(this));

    // Wraps a host callback so that one left empty makes its button do nothing; calling an empty
    // std::function would throw. The inner lambda owns a copy, so it doesn't depend on the
    // reference passed in.
    auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    row->addWidget(inlineButton(QStringLiteral("square.and.pencil"),
                                QStringLiteral("Abrir no editor (Ctrl+E)"), run(m_actions.onEditor), this));
    row->addWidget(inlineButton(QStringLiteral("square.and.arrow.down"),
                                QStringLiteral("Salvar na pasta (Ctrl+S)"), run(m_actions.onSave), this));
    row->addWidget(inlineButton(QStringLiteral("xmark"), QStringLiteral("Cancelar (Esc)"),
                                run(m_actions.onCancel), this));
    auto* copy = new InlineCopyButton(run(m_actions.onCopy), this);
    copy->setToolTip(QStringLiteral("Copiar e pendurar no varal (Enter)"));
    row->addSpacing(4);
    row->addWidget(copy);

    // These cover what refresh reads: the tool, the active colour, the size and whether undo is
    // possible. If refresh comes to depend on more of the model, its signal belongs in this list,
    // or the buttons will show old state.
    for (auto signal :
         {&EditorModel::toolChanged, &EditorModel::colorChanged, &EditorModel::highlightColorChanged,
          &EditorModel::sizeChanged, &EditorModel::selectedIDChanged, &EditorModel::historyRevisionChanged})
        connect(&model, signal, this, &InlineToolbar::refresh);
    refresh();
}

// Recomputes every mark from the model instead of tracking what changed, so it can run after any
// signal and in any order. An active colour that isn't among the dots leaves them all unselected.
void InlineToolbar::refresh() {
    for (auto& [tool, button] : m_toolButtons)
        button->setOn(tool == m_model.tool());
    const RGBA active = m_model.activeColor();
    for (ColorDot* dot : m_colorDots)
        dot->setSelected(dot->color() == active);
    m_thickness->setIconScale(thicknessScale(m_model.size()));
    // The size name is lowered to follow the label, so medium reads "Espessura: médio".
    m_thickness->setToolTip(QStringLiteral("Espessura: ") + strokeSizeName(m_model.size()).toLower());
    m_undo->setEnabled(m_model.canUndo());
}

} // namespace orbel::vistrel
