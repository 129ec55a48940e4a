#pragma once

#include "FrozenDisplay.h"

#include "Platform/OwnWindows.h"

#include <QWidget>

namespace orbel::vistrel {

class OverlaySession;
class OverlayView;

// One display's selection overlay, filling the program's full-screen window of that display
// (above everything, on every desktop, taking the keyboard without activating the application),
// its view filling it. Kept between captures by the pool and attached to each capture's display
// and session.
class OverlayWindow : public QWidget {
public:
    explicit OverlayWindow(QWidget* screenWindow);

    static platform::WindowTraits traits();
    // Paints the hidden overlay once off screen into its window's buffer, so that a capture only
    // maps and paints.
    void prepare();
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
    FrozenDisplay m_display;
    OverlayView* m_view;
};

} // namespace orbel::vistrel
