/*
 * Puts one frozen still per display on screen and carries the pick through to a single answer.
 * Windows borrowed from the pool call back into pointerMoved and finish, and both do nothing once
 * close has set m_finished. A sampler is started once and ends through finish, close or its
 * destructor.
 */
#include "ColorSampler.h"

#include "Platform/OwnWindows.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"

namespace orbel::colorpicker {

ColorSampler::ColorSampler(std::vector<platform::DisplayStill> stills, SamplerWindowPool& pool,
                           std::function<QString(const PickedColor&)> describe, Finish onFinish)
    : m_stills(std::move(stills)), m_pool(pool), m_describe(std::move(describe)),
      m_onFinish(std::move(onFinish)) {}

ColorSampler::~ColorSampler() {
    close();
}

void ColorSampler::start() {
    auto& ownWindows = platform::service<platform::OwnWindows>();
    const QPointF pointer = platform::service<platform::Screens>().pointerLocation();
    for (const platform::DisplayStill& still : m_stills) {
        SamplerWindow* window = m_pool.take(still.display.id, still.display.frame);
        if (!window)
            continue;
        window->attach(still, *this, pointer);
        m_windows.push_back(window);
        ownWindows.orderFrontWithoutActivating(window->window());
    }
    if (m_windows.empty())
        return;
    m_key = m_windows.front();
    // The front window is only a fallback: attach has given a pointer to the window whose display
    // frame contains it.
    for (SamplerWindow* window : m_windows) {
        if (window->pointer()) {
            m_key = window;
            break;
        }
    }
    m_key->takeKeyboard();
}

void ColorSampler::finish(std::optional<PickedColor> color) {
    if (m_finished)
        return;
    // Closing first sets m_finished, so a second finish, even from inside the callback, stops at
    // the guard above.
    close();
    // The callback may destroy this sampler: nothing of it is touched afterwards.
    if (Finish done = std::move(m_onFinish))
        done(color);
}

void ColorSampler::close() {
    m_finished = true;
    m_key = nullptr;
    // The exchange empties the member, so the destructor's close after a finish gives no window
    // back twice.
    for (SamplerWindow* window : std::exchange(m_windows, {}))
        m_pool.giveBack(window);
}

void ColorSampler::pointerMoved(SamplerWindow* window) {
    if (window == m_key || m_finished)
        return;
    m_key = window;
    window->takeKeyboard();
    for (SamplerWindow* other : m_windows) {
        if (other != window)
            other->setPointer(std::nullopt);
    }
}

} // namespace orbel::colorpicker
