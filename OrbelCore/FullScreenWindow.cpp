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

void paintOffScreen(QWidget& window) {
    window.winId();
    QBackingStore* store = window.backingStore();
    if (!store)
        return;
    store->resize(window.size());
    const QRegion everything(window.rect());
    store->beginPaint(everything);
    window.render(store->paintDevice(), QPoint(), everything);
    store->endPaint();
}

} // namespace orbel
