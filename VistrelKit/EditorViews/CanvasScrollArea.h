#pragma once

#include <QScrollArea>

#include <memory>

namespace orbel::vistrel {

class EditorCanvas;
class EditorModel;

// The editor window's view of the canvas: scrolls it, keeps a canvas smaller than the view in the
// middle, and lets it zoom between 5 % and 1200 %.
class CanvasScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CanvasScrollArea(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    EditorCanvas* canvas() const { return m_canvas; }

private:
    EditorCanvas* m_canvas;
};

} // namespace orbel::vistrel
