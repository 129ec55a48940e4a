/*
 * Builds the editor's tool row and keeps it in step with the model. Data runs in a loop: a click
 * calls a setter on the EditorModel, the model's change signals arrive at refresh(), and refresh()
 * rewrites the state of the controls from the model. The click handlers therefore leave the
 * buttons' own look alone. Which style controls are visible depends on contextKind(), so a new
 * selection or tool can change the row's make-up as well as its values.
 */
#include "EditorToolbar.h"

#include "AnnotationTextView.h"
#include "ColorDot.h"
#include "ColorPanelBridge.h"
#include "EditorCanvas.h"
#include "OtherColorButton.h"
#include "SegmentedPicker.h"
#include "SizeButton.h"
#include "SymbolButton.h"
#include "ToolLabels.h"

#include "OrbelCore/Theme.h"

namespace orbel::vistrel {

namespace {

constexpr int kToolbarSpacing = 12;
constexpr int kToolbarHorizontalPadding = 12;
constexpr int kToolbarVerticalPadding = 8;
constexpr int kColorRowSpacing = 6;
constexpr int kGroupSpacing = 2;
constexpr int kGroupPadding = 3;
constexpr qreal kGroupRadius = 9;
constexpr qreal kGroupOpacity = 0.05;
constexpr int kRedactionPickerWidth = 230;

// The order must match the labels given to the redaction picker: the picker's index selects a
// style here, and refresh() turns a style back into an index by its position.
const std::array<RedactStyle, 3> kRedactStyles{RedactStyle::pixelate, RedactStyle::blur, RedactStyle::solid};

} // namespace

ControlGroup::ControlGroup(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding);
    m_row->setSpacing(kGroupSpacing);
}

// Qt paints a parent before its children, so this backdrop ends up behind the buttons in the row.
void ControlGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(theme::roundedRect(QRectF(rect()), kGroupRadius), theme::primary(kGroupOpacity));
}

EditorToolbar::EditorToolbar(EditorModel& model, ColorPanelBridge& colorPanel, QWidget* parent)
    : QWidget(parent), m_model(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kToolbarHorizontalPadding, kToolbarVerticalPadding, kToolbarHorizontalPadding,
                            kToolbarVerticalPadding);
    row->setSpacing(kToolbarSpacing);

    auto* tools = new ControlGroup(this);
    for (EditorTool tool : allCases<EditorTool>()) {
        // The handler captures the tool by value, because the loop variable is gone by the time of
        // a click.
        auto* button = new SymbolButton(
            symbol(tool), SymbolButtonLook::tool(), [this, tool] { m_model.setTool(tool); }, tools);
        button->setToolTip(toolHelp(tool));
        tools->row()->addWidget(button);
        m_toolButtons.emplace_back(tool, button);
    }
    row->addWidget(tools);

    // The dots and the other-colour button share one parent widget, so refresh() can hide them
    // together with a single call.
    m_colorRow = new QWidget(this);
    auto* colors = new QHBoxLayout(m_colorRow);
    colors->setContentsMargins(0, 0, 0, 0);
    colors->setSpacing(kColorRowSpacing);
    int position = 0;
    for (const RGBA& color : RGBA::palette()) {
        auto* dot = new ColorDot(
            color, ColorDotLook::editor, [this, color] { m_model.setColor(color); }, m_colorRow);
        // Incremented before use, so the first dot reads "Cor 1".
        dot->setToolTip(QStringLiteral("Cor %1").arg(++position));
        colors->addWidget(dot);
        m_colorDots.push_back(dot);
    }
    // The panel is held by reference and must outlive this toolbar's clicks. The toolbar passes
    // itself along with the pick handler; EditorWindowController later gives the same pointer to
    // the bridge's forget(), so the two must stay the same object.
    m_otherColor = new OtherColorButton(
        [this, &colorPanel] {
            colorPanel.open(
                m_model.activeColor(), [this](const RGBA& color) { m_model.setColor(color); }, this);
        },
        m_colorRow);
    colors->addWidget(m_otherColor);
    row->addWidget(m_colorRow);

    auto* sizes = new ControlGroup(this);
    for (StrokeSize size : {StrokeSize::small, StrokeSize::medium, StrokeSize::large}) {
        auto* button = new SizeButton(
            size, [this, size] { m_model.setSize(size); }, sizes);
        sizes->row()->addWidget(button);
        m_sizeButtons.push_back(button);
    }
    m_sizeGroup = sizes;
    row->addWidget(m_sizeGroup);

    // The handler reads the fill state at the moment of the click and asks for its opposite.
    // Symbol and tooltip are placeholders until refresh() sets them for the current kind.
    m_fill = new SymbolButton(
        QStringLiteral("square"), SymbolButtonLook::toggle(),
        [this] { m_model.setFilled(!m_model.filled()); }, this);
    row->addWidget(m_fill);

    // The index goes into the array unchecked, so the picker must have exactly as many labels as
    // kRedactStyles has entries.
    m_redaction = new SegmentedPicker(
        {QStringLiteral("Pixelar"), QStringLiteral("Desfocar"), QStringLiteral("Tarja")},
        kRedactionPickerWidth,
        [this](int index) { m_model.setRedactStyle(kRedactStyles[static_cast<size_t>(index)]); }, this);
    m_redaction->setToolTip(
        QStringLiteral("Tudo é aplicado nos pixels do arquivo. Para dados muito sensíveis, prefira Tarja."));
    row->addWidget(m_redaction);

    row->addStretch();

    m_delete = new SymbolButton(
        QStringLiteral("trash"), SymbolButtonLook::borderless(), [this] { m_model.deleteSelected(); }, this);
    m_delete->setToolTip(QStringLiteral("Apagar a anotação selecionada (Backspace)"));
    row->addWidget(m_delete);

    auto* history = new QHBoxLayout;
    history->setSpacing(4);
    m_undo = new SymbolButton(
        QStringLiteral("arrow.uturn.backward"), SymbolButtonLook::borderless(), [this] { undoOrRedo(true); },
        this);
    m_undo->setToolTip(QStringLiteral("Desfazer (Ctrl+Z)"));
    m_redo = new SymbolButton(
        QStringLiteral("arrow.uturn.forward"), SymbolButtonLook::borderless(), [this] { undoOrRedo(false); },
        this);
    m_redo->setToolTip(QStringLiteral("Refazer (Ctrl+Shift+Z)"));
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    row->addLayout(history);

    // These signals all lead to one full refresh, so the order in which they arrive doesn't
    // matter. A new model property shown in this row needs its signal added here, or the row goes
    // stale.
    for (auto signal :
         {&EditorModel::toolChanged, &EditorModel::colorChanged, &EditorModel::highlightColorChanged,
          &EditorModel::sizeChanged, &EditorModel::filledChanged, &EditorModel::redactStyleChanged,
          &EditorModel::selectedIDChanged, &EditorModel::historyRevisionChanged,
          &EditorModel::layoutRevisionChanged})
        connect(&model, signal, this, &EditorToolbar::refresh);
    // Signals report later changes, so the starting state has to be read once here.
    refresh();
}

// Gives null for a tool that has no button in the row.
SymbolButton* EditorToolbar::toolButton(EditorTool tool) const {
    for (const auto& [each, button] : m_toolButtons) {
        if (each == tool)
            return button;
    }
    return nullptr;
}

// A selection wins over the tool: with a text annotation selected, the style controls are those
// for text even if another tool is active. The result can be empty, which refresh() has to allow
// for.
std::optional<AnnotationKind> EditorToolbar::contextKind() const {
    if (const std::optional<Annotation> selected = m_model.selected())
        return selected->kind;
    return annotationKind(m_model.tool());
}

void EditorToolbar::undoOrRedo(bool undo) {
    // The canvas ends typing first and fits itself to an undone crop or frame.
    EditorCanvas* canvas = m_model.canvas();
    // While a canvas is attached, history steps go through it; the model is called directly when
    // there is none.
    if (canvas && undo)
        canvas->undo();
    else if (canvas)
        canvas->redo();
    else if (undo)
        m_model.undo();
    else
        m_model.redo();
}

// Safe to run at any time after construction, since it reads the model and writes to the widgets
// without changing the model itself.
void EditorToolbar::refresh() {
    for (const auto& [tool, button] : m_toolButtons)
        button->setOn(tool == m_model.tool());

    const std::optional<AnnotationKind> kind = contextKind();
    // An empty kind differs from every value, so with no kind the colour row and the size group
    // stay visible, while the fill toggle and the redaction picker, which need a match, are
    // hidden.
    m_colorRow->setVisible(kind != AnnotationKind::redact);
    const RGBA active = m_model.activeColor();
    // A colour that equals none of the palette's leaves all the dots unselected.
    for (ColorDot* dot : m_colorDots)
        dot->setSelected(dot->color() == active);

    m_sizeGroup->setVisible(kind != AnnotationKind::redact && kind != AnnotationKind::highlight);
    for (SizeButton* button : m_sizeButtons)
        button->setSelected(button->size() == m_model.size());

    // The kind is tested before it is read, since it may be empty.
    m_fill->setVisible(kind && supportsFill(*kind));
    const bool filled = m_model.filled();
    m_fill->setOn(filled);
    if (kind == AnnotationKind::text) {
        m_fill->setSymbol(filled ? QStringLiteral("character.textbox") : QStringLiteral("character"));
        m_fill->setToolTip(QStringLiteral("Texto com fundo colorido"));
    } else {
        m_fill->setSymbol(filled ? QStringLiteral("square.fill") : QStringLiteral("square"));
        m_fill->setToolTip(QStringLiteral("Preenchido"));
    }

    m_redaction->setVisible(kind == AnnotationKind::redact);
    // The distance from the start of the array is the picker's index: pixelate gives 0, blur 1 and
    // solid 2.
    const auto style = std::find(kRedactStyles.begin(), kRedactStyles.end(), m_model.redactStyle());
    m_redaction->setCurrent(static_cast<int>(style - kRedactStyles.begin()));

    m_delete->setVisible(m_model.selectedID().has_value());
    m_undo->setEnabled(m_model.canUndo());
    m_redo->setEnabled(m_model.canRedo());
}

} // namespace orbel::vistrel
