#pragma once

#include "VistrelKit/Editor/EditorModel.h"

#include <QWidget>

#include <optional>
#include <vector>

namespace orbel::vistrel {

class ColorDot;
class ColorPanelBridge;
class OtherColorButton;
class SegmentedPicker;
class SizeButton;
class SymbolButton;

// The editor window's top row: tools, then the style controls that fit what is selected (or what
// the tool draws), then delete, undo and redo.
class EditorToolbar : public QWidget {
    Q_OBJECT
public:
    EditorToolbar(EditorModel& model, ColorPanelBridge& colorPanel, QWidget* parent = nullptr);

    // The kind the style controls are for: the selected annotation's, else the tool's.
    std::optional<AnnotationKind> contextKind() const;

    SymbolButton* toolButton(EditorTool tool) const;
    const std::vector<ColorDot*>& colorDots() const { return m_colorDots; }
    OtherColorButton* otherColorButton() const { return m_otherColor; }
    const std::vector<SizeButton*>& sizeButtons() const { return m_sizeButtons; }
    QWidget* colorRow() const { return m_colorRow; }
    QWidget* sizeGroup() const { return m_sizeGroup; }
    SymbolButton* fillToggle() const { return m_fill; }
    SegmentedPicker* redactionPicker() const { return m_redaction; }
    SymbolButton* deleteButton() const { return m_delete; }
    SymbolButton* undoButton() const { return m_undo; }
    SymbolButton* redoButton() const { return m_redo; }

private:
    void refresh();
    void undoOrRedo(bool undo);

    EditorModel& m_model;
    std::vector<std::pair<EditorTool, SymbolButton*>> m_toolButtons;
    QWidget* m_colorRow;
    std::vector<ColorDot*> m_colorDots;
    OtherColorButton* m_otherColor;
    QWidget* m_sizeGroup;
    std::vector<SizeButton*> m_sizeButtons;
    SymbolButton* m_fill;
    SegmentedPicker* m_redaction;
    SymbolButton* m_delete;
    SymbolButton* m_undo;
    SymbolButton* m_redo;
};

// A row of controls 2 pt apart, padded 3 pt on a faint rounded backdrop.
class ControlGroup : public QWidget {
    Q_OBJECT
public:
    explicit ControlGroup(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};

} // namespace orbel::vistrel
