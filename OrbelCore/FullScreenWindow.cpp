/*
 * Gives full-screen windows their shared traits and readies their drawing ahead of showing:
 * makeBuffer creates the native window and sizes its backing store, and paintOffScreen renders a
 * view into that store.
 */
#include "FullScreenWindow.h"

#include <QBackingStore>
#include <QWidget>

namespace orbel {

platform::WindowTraits fullScreenWindowTraits() {
    platform::WindowTraits traits;
    traits.kind = platform::WindowKind::panel;
    traits.titled = false;
    traits.level = platform::WindowLevel::screenSaver;
    traits.keysWithoutActivating = true;
    traits.allDesktops = true;
    traits.fullScreenAuxiliary = true;
    traits.skipTaskbar = true;
    traits.shadow = false;
    return traits;
}

void makeBuffer(QWidget& window) {
    // Called for its side effect: winId creates the native window when there is none yet.
    window.winId();
    if (QBackingStore* store = window.backingStore())
        store->resize(window.size());
}

void paintOffScreen(QWidget& view) {
    // The window's native window only: a native child would be a second X window for nothing.
    QWidget& window = *view.window();
    makeBuffer(window);
    QBackingStore* store = window.backingStore();
    if (!store)
        return;
    const QRegion everything(view.rect());
    // The painted region and the render offset are in window coordinates, while the source region
    // is in the view's own.
    store->beginPaint(QRegion(QRect(view.mapTo(&window, QPoint()), view.size())));
    view.render(store->paintDevice(), view.mapTo(&window, QPoint()), everything);
    store->endPaint();
}

} // namespace orbel
