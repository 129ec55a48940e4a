#pragma once

#include "EditorCommands.h"
#include "VistrelKit/Editor/EditorModel.h"

#include <QWidget>

namespace orbel::vistrel {

class CanvasScrollArea;
class ColorPanelBridge;
class CropBar;
class EditorBottomBar;
class EditorToolbar;
class MessageBanner;

// The editor window's content: the toolbar, the canvas with the crop bar and the banner floating
// over its top edge, and the bottom bar. Every control reads the model and calls it, or runs one
// of the window's commands.
class EditorView : public QWidget {
    Q_OBJECT
public:
    EditorView(std::shared_ptr<EditorModel> model, ColorPanelBridge& colorPanel, EditorCommands commands,
               QWidget* parent = nullptr);

    EditorToolbar* toolbar() const { return m_toolbar; }
    CanvasScrollArea* canvasArea() const { return m_canvasArea; }
    CropBar* cropBar() const { return m_cropBar; }
    MessageBanner* banner() const { return m_banner; }
    EditorBottomBar* bottomBar() const { return m_bottomBar; }

private:
    void refresh();

    EditorModel& m_model;
    EditorToolbar* m_toolbar;
    CanvasScrollArea* m_canvasArea;
    CropBar* m_cropBar;
    MessageBanner* m_banner;
    EditorBottomBar* m_bottomBar;
};

} // namespace orbel::vistrel
