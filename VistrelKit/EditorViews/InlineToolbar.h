#pragma once

#include "MaterialBar.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <functional>
#include <vector>

namespace orbel::vistrel {

class ColorDot;
class SymbolButton;

// The small dark toolbar beside a fresh selection, for annotating it in place: tools, colours,
// thickness and undo change the model; the last four buttons finish through the host's actions.
class InlineToolbar : public MaterialBar {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onUndo;
        std::function<void()> onCopy;
        std::function<void()> onSave;
        std::function<void()> onEditor;
        std::function<void()> onCancel;
    };

    InlineToolbar(EditorModel& model, Actions actions, std::vector<EditorTool> tools,
                  std::vector<RGBA> colors, QWidget* parent = nullptr);

    // The tools a host offers in place: every tool but crop.
    static std::vector<EditorTool> inPlaceTools();

private:
    void refresh();

    EditorModel& m_model;
    Actions m_actions;
    std::vector<std::pair<EditorTool, SymbolButton*>> m_toolButtons;
    std::vector<ColorDot*> m_colorDots;
    SymbolButton* m_thickness;
    SymbolButton* m_undo;
};

} // namespace orbel::vistrel
