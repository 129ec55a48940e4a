/*
 * Runs one capture over several displays: windows are borrowed from a pool, one of them holds the
 * keyboard, and mode changes go out to their views. The views call back with an outcome or a new
 * mode. start() fills m_overlays; finish() empties it and then reports, after which further
 * outcomes are ignored.
 */
#include "OverlaySession.h"

#include "OverlayGeometry.h"
#include "OverlayView.h"
#include "OverlayWindow.h"
#include "OverlayWindowPool.h"
#include "ScreenGeometry.h"

#include "OrbelCore/OrbelToast.h"
#include "Platform/OwnWindows.h"
#include "Platform/Permissions.h"
#include "Platform/Services.h"
#include "VistrelKit/Settings/AppSettings.h"

namespace orbel::vistrel {

namespace {
constexpr double kElementToastSeconds = 3.0;
const QString kElementWithoutTrust =
    QStringLiteral("Para capturar elementos, permita o Tavrin Orbel em Acessibilidade.");
} // namespace

OverlaySession::OverlaySession(Setup setup, OverlayWindowPool& pool, AppSettings& settings, OrbelToast& toast,
                               std::function<void(OverlayOutcome)> onFinish)
    : m_setup(std::move(setup)), m_pool(pool), m_settings(settings), m_toast(toast),
      m_onFinish(std::move(onFinish)), m_mode(m_setup.mode) {}

// Covers a session dropped before finish(); after finish() the list is empty, so no window goes
// back twice.
OverlaySession::~OverlaySession() {
    for (OverlayWindow* window : m_overlays)
        m_pool.giveBack(window);
}

void OverlaySession::start() {
    auto& ownWindows = platform::service<platform::OwnWindows>();
    for (const FrozenDisplay& display : m_setup.displays) {
        OverlayWindow* window = m_pool.take(display, *this);
        if (!window)
            continue;
        m_overlays.push_back(window);
        ownWindows.orderFrontWithoutActivating(window->window());
    }
    if (m_overlays.empty())
        return;
    const QPointF pointer = geometry::pointerTopLeft();
    // The first overlay takes the keys when the pointer is on none of the covered displays.
    OverlayWindow* key = m_overlays.front();
    for (OverlayWindow* window : m_overlays) {
        if (window->display().cgFrame.contains(pointer)) {
            key = window;
            break;
        }
    }
    m_key = key;
    key->takeKeyboard();
    for (OverlayWindow* window : m_overlays)
        window->view().hoverAtPointer();
}

void OverlaySession::setMode(CaptureMode mode) {
    if (m_editing)
        return;
    // Missing trust does not block the switch: the prompt and toast appear, and the mode still
    // changes.
    if (mode == CaptureMode::element) {
        auto& permissions = platform::service<platform::Permissions>();
        if (!permissions.isAccessibilityTrusted()) {
            permissions.promptForAccessibility();
            m_toast.show(kElementWithoutTrust, "exclamationmark.triangle.fill", std::nullopt,
                         kElementToastSeconds);
        }
    }
    if (mode != m_mode) {
        m_mode = mode;
        emit modeChanged(mode);
    }
    // Runs even for an unchanged mode, and after m_mode is set, because the views read it while
    // hit-testing.
    for (OverlayWindow* window : m_overlays)
        window->view().modeDidChange();
}

void OverlaySession::finish(OverlayOutcome outcome) {
    if (m_finished)
        return;
    // Set first, so a nested call cannot report a second outcome.
    m_finished = true;
    m_key = nullptr;
    for (OverlayWindow* window : std::exchange(m_overlays, {}))
        m_pool.giveBack(window);
    // Must stay last, since the callback may drop the session.
    if (m_onFinish)
        m_onFinish(std::move(outcome));
}

void OverlaySession::overlayBecameActive(OverlayWindow* window) {
    // An open editor keeps the keyboard when the pointer crosses to another display.
    if (m_editing)
        return;
    if (window != m_key) {
        m_key = window;
        window->takeKeyboard();
    }
    for (OverlayWindow* other : m_overlays) {
        if (other != window)
            other->view().forgetHover();
    }
}

QSize OverlaySession::outputSize(const QSizeF& points, const FrozenDisplay& display) const {
    const SettingsValues& values = m_settings.values();
    return overlaygeometry::outputSize(points, display.pixelScale, values.outputScale, values.maxLongEdge);
}

} // namespace orbel::vistrel
