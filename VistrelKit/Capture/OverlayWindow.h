#pragma once

#include "FrozenDisplay.h"

#include <QWidget>

namespace orbel::vistrel {

class OverlaySession;
class OverlayView;

// The full-screen window of one display's selection overlay: above everything, on every
// desktop, taking the keyboard without activating the application, its view filling it. Kept
// between captures by the pool and attached to each capture's display and session.
class OverlayWindow : public QWidget {
public:
    OverlayWindow();

    // Sizes the hidden window to a display of `screenFrame` and makes its native window and its
    // screen-sized buffer now, with their memory touched, so that a capture only maps and paints.
    void prepare(const QRectF& screenFrame);
    // Shows `display` for `session` from the next time it is ordered front.
    void attach(const FrozenDisplay& display, OverlaySession& session);
    // Lets go of the capture's picture and session.
    void detach();

    const FrozenDisplay& display() const { return m_display; }
    OverlayView& view() { return *m_view; }

    // Becomes the overlay that receives the keys.
    void takeKeyboard();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeOn(const QRectF& screenFrame);

    FrozenDisplay m_display;
    OverlayView* m_view;
};

} // namespace orbel::vistrel
