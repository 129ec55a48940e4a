#pragma once

#include "Platform/OwnWindows.h"

#include <QWidget>

namespace orbel {

// A borderless floating panel with rounded corners over a nearly opaque backdrop of the window
// colour: above other windows, on every desktop, out of the taskbar, and taking every key while
// the application in front stays the active one. The drop-down panel and the clipboard history
// are such panels.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 14;

    // The traits every such panel has; a panel may add to them.
    static platform::WindowTraits panelTraits();

protected:
    explicit FloatingPanel(const platform::WindowTraits& traits, QWidget* parent = nullptr);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace orbel
