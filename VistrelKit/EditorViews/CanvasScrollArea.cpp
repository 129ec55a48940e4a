/*
 * Sets up a scrolling view around a canvas it creates, centring the canvas and darkening the
 * backdrop behind it.
 */
#include "CanvasScrollArea.h"

#include "EditorCanvas.h"

#include <QPalette>

namespace orbel::vistrel {

CanvasScrollArea::CanvasScrollArea(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QScrollArea(parent), m_canvas(new EditorCanvas(std::move(model))) {
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The backdrop under the page, a shade darker than the window.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, colors.color(QPalette::Window).darker(112));
    setPalette(colors);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    // The canvas is created without a parent; setWidget() makes the scroll area its owner, so
    // `m_canvas` must not be deleted separately.
    setWidget(m_canvas);
    m_canvas->setScrollArea(this);
}

} // namespace orbel::vistrel
