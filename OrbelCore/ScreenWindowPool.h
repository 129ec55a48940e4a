#pragma once

#include "ScreenWindows.h"

#include "Platform/ScreenCapture.h"

#include <QPointer>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <vector>

namespace orbel {

// One tool's views over the program's full-screen windows (`ScreenWindows`), one per window, made
// once and kept between uses: a use only shows the view in its display's window. `View` is a
// QWidget made as `View(parent)` with `prepare()`, which paints it once off screen,
// `detach()`, which lets go of what it showed, and `static traits()`, the window's while it shows.
// Main thread only.
template <typename View> class ScreenWindowPool {
public:
    explicit ScreenWindowPool(ScreenWindows& windows) : m_windows(windows) {}
    ~ScreenWindowPool() {
        for (Slot& slot : m_views) {
            if (slot.taken)
                giveBack(slot.view.data());
            delete slot.view.data();
        }
    }
    ScreenWindowPool(const ScreenWindowPool&) = delete;
    ScreenWindowPool& operator=(const ScreenWindowPool&) = delete;

    // A ready view in a ready window for each of `displays`, made ahead of the use that needs it.
    // Nothing while another tool holds the screen.
    void prepare(const std::vector<platform::CaptureDisplay>& displays) {
        for (const platform::CaptureDisplay& display : displays) {
            ScreenWindow* window = m_windows.prepare(display.id, display.frame, this);
            if (!window || viewIn(*window))
                continue;
            View* view = make(*window);
            view->setGeometry(window->rect());
            view->prepare();
        }
    }

    // Whether this tool may show over the screen now: no other tool holds it.
    bool available() const { return m_windows.availableTo(this); }

    // The hidden window for the display, with this tool's view showing in it; none while another
    // tool holds the screen.
    View* take(const QString& displayId, const QRectF& frame) {
        ScreenWindow* window = m_windows.take(displayId, frame, this, View::traits());
        if (!window)
            return nullptr;
        View* view = viewIn(*window);
        if (!view)
            view = make(*window);
        slotOf(view)->taken = true;
        view->setGeometry(window->rect());
        view->show();
        return view;
    }

    // Hides the window, lets the view go of what it showed and keeps both for the next use.
    void giveBack(View* view) {
        Slot* slot = slotOf(view);
        if (!slot || !slot->taken)
            return;
        slot->taken = false;
        m_windows.giveBack(static_cast<ScreenWindow*>(view->parentWidget()), this);
        view->detach();
        view->hide();
    }

    // The views this tool has made.
    std::size_t size() const {
        return static_cast<std::size_t>(std::count_if(m_views.begin(), m_views.end(),
                                                      [](const Slot& slot) { return !slot.view.isNull(); }));
    }

private:
    struct Slot {
        QPointer<View> view;
        bool taken = false;
    };

    View* make(ScreenWindow& window) {
        auto* view = new View(&window);
        view->hide();
        m_views.push_back(Slot{view, false});
        return view;
    }
    View* viewIn(const ScreenWindow& window) const {
        for (const Slot& slot : m_views) {
            if (slot.view && slot.view->parentWidget() == &window)
                return slot.view.data();
        }
        return nullptr;
    }
    Slot* slotOf(View* view) {
        for (Slot& slot : m_views) {
            if (view && slot.view.data() == view)
                return &slot;
        }
        return nullptr;
    }

    ScreenWindows& m_windows;
    std::vector<Slot> m_views;
};

} // namespace orbel
