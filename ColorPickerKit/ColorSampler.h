#pragma once

#include "PickedColor.h"
#include "SamplerWindow.h"

#include "OrbelCore/ScreenWindowPool.h"
#include "Platform/ScreenCapture.h"

#include <functional>
#include <optional>
#include <vector>

namespace orbel::colorpicker {

using SamplerWindowPool = ScreenWindowPool<SamplerWindow>;

// One pick across every display: a full-screen window per frozen display, the loupe following
// the pointer from one to the other, and one answer: the colour clicked, or none for Escape.
// Main thread only.
class ColorSampler {
public:
    using Finish = std::function<void(std::optional<PickedColor>)>;

    // `describe` writes the value under the loupe; `onFinish` gets the answer once, with the
    // windows already back in `pool` and off the screen, so the callback may drop the sampler.
    ColorSampler(std::vector<platform::DisplayStill> stills, SamplerWindowPool& pool,
                 std::function<QString(const PickedColor&)> describe, Finish onFinish);
    ~ColorSampler();
    ColorSampler(const ColorSampler&) = delete;
    ColorSampler& operator=(const ColorSampler&) = delete;

    // Shows the windows; the one on the display under the pointer takes the keyboard.
    void start();
    void finish(std::optional<PickedColor> color);
    // Takes the windows off the screen without an answer.
    void close();
    // The pointer is over `window`: it takes the keyboard and the others hide their loupes.
    void pointerMoved(SamplerWindow* window);

    QString describe(const PickedColor& color) const { return m_describe(color); }
    const std::vector<SamplerWindow*>& windows() const { return m_windows; }
    bool isFinished() const { return m_finished; }

private:
    std::vector<platform::DisplayStill> m_stills;
    SamplerWindowPool& m_pool;
    std::function<QString(const PickedColor&)> m_describe;
    Finish m_onFinish;
    std::vector<SamplerWindow*> m_windows;
    SamplerWindow* m_key = nullptr;
    bool m_finished = false;
};

} // namespace orbel::colorpicker
