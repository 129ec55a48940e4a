#pragma once

#include "CaptureMode.h"
#include "ElementLocator.h"
#include "FrozenDisplay.h"
#include "OverlayOutcome.h"
#include "WindowInfo.h"

#include <QObject>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace orbel {
class OrbelToast;
}

namespace orbel::vistrel {

class AppSettings;
class OverlayWindow;
class OverlayWindowPool;

// One selection overlay across every display: a full-screen window per frozen display, one
// selection mode for all of them, and one outcome, reported exactly once. Main thread only.
class OverlaySession : public QObject {
    Q_OBJECT
public:
    struct Setup {
        CaptureMode mode = CaptureMode::area;
        std::vector<FrozenDisplay> displays;
        // The capturable windows at the start of the capture, front to back.
        std::vector<WindowInfo> windows;
        // The selection is for a screen recording.
        bool recordingSelection = false;
    };

    // `onFinish` gets the outcome once, with the overlay windows already back in `pool` and off
    // the screen, so the callback may drop the session.
    OverlaySession(Setup setup, OverlayWindowPool& pool, AppSettings& settings, OrbelToast& toast,
                   std::function<void(OverlayOutcome)> onFinish);
    ~OverlaySession() override;

    // Opens the overlays; the one on the display under the pointer takes the keyboard.
    void start();
    void setMode(CaptureMode mode);
    void finish(OverlayOutcome outcome);
    // The pointer entered `window`: it takes the keyboard and the other overlays forget their
    // highlights.
    void overlayBecameActive(OverlayWindow* window);
    // The pixel size of a selection of `points` on `display` once exported.
    QSize outputSize(const QSizeF& points, const FrozenDisplay& display) const;

    CaptureMode mode() const { return m_mode; }
    const std::vector<FrozenDisplay>& displays() const { return m_setup.displays; }
    const std::vector<WindowInfo>& windows() const { return m_setup.windows; }
    const ElementLocator& elementLocator() const { return m_elementLocator; }
    AppSettings& settings() const { return m_settings; }
    bool isRecordingSelection() const { return m_setup.recordingSelection; }
    bool isFinished() const { return m_finished; }
    // Set while an in-place editor is open on one of the overlays.
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    const std::vector<OverlayWindow*>& overlays() const { return m_overlays; }

signals:
    void modeChanged(CaptureMode mode);

private:
    Setup m_setup;
    OverlayWindowPool& m_pool;
    AppSettings& m_settings;
    OrbelToast& m_toast;
    std::function<void(OverlayOutcome)> m_onFinish;
    CaptureMode m_mode;
    ElementLocator m_elementLocator;
    std::vector<OverlayWindow*> m_overlays;
    // The overlay that receives the keys.
    OverlayWindow* m_key = nullptr;
    bool m_finished = false;
    bool m_editing = false;
};

} // namespace orbel::vistrel
