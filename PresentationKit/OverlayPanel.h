#pragma once

#include "Platform/OwnWindows.h"

#include <QWidget>

namespace orbel::presentation {

// A window that draws over the screens and never takes focus or clicks: borderless,
// click-through, on every desktop, beside full-screen windows. Its shape (the widget's mask)
// is what it covers, so it reads well also where no compositor gives translucency.
class OverlayPanel : public QWidget {
public:
    explicit OverlayPanel(int level = platform::WindowLevel::screenSaver, QWidget* parent = nullptr);

    // Whether translucent colours show through; without a compositor overlays draw opaque.
    static bool translucent();
    void orderFront();
    void orderOut();
};

} // namespace orbel::presentation
