#pragma once

#include "ColorSampler.h"
#include "PickedColor.h"

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"
#include "Platform/SyntheticInput.h"

#include <QIcon>
#include <QObject>

#include <memory>

namespace orbel {
class HotKeyCenter;
}

namespace orbel::colorpicker {

class ColorPickerModel;

// Picks a colour anywhere on the screens with a loupe over their frozen picture, copies it in
// the chosen format, confirms with a toast and keeps it among the recent colours.
class ColorPickerTool : public QObject, public ToolModule {
    Q_OBJECT
public:
    static constexpr char kHotKeyId[] = "colorpicker.pick";

    explicit ColorPickerTool(AppContext& context);
    ~ColorPickerTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    // Also closes an open sampler, which then delivers nothing.
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    ColorPickerModel& model();

    // Opens the sampler over every display; ignored while one is open or another tool shows over
    // the screen.
    void pick();
    // Puts the colour's text in `format` on the clipboard and, when asked for, shows the toast.
    void copy(const PickedColor& color, ColorFormat format);
    // The sampler while one is open.
    ColorSampler* sampler() const { return m_sampler.get(); }
    std::size_t preparedWindows() const { return m_pool.size(); }

    // A 14 × 14 rounded square of the colour with a faint edge, for menu entries.
    static QIcon swatchImage(const PickedColor& color);

private:
    void applyHotKey();
    void prepareSampler();
    void deliver(const std::optional<PickedColor>& color);
    // Makes the window that was active when the pick began active again, should the pick have
    // moved the activation elsewhere (the window manager may hand it to one of our windows).
    void restoreActiveWindow();

    AppContext& m_context;
    HotKeyCenter& m_hotKeys;
    ColorPickerModel* m_model = nullptr;
    SamplerWindowPool m_pool;
    std::unique_ptr<ColorSampler> m_sampler;
    std::optional<platform::InputTarget> m_activeBeforePick;
    platform::Handle m_delayedPick;
    platform::Handle m_resumed;
    bool m_running = false;
    bool m_prepared = false;
    // Cleared on destruction, so late hot-key presses and menu actions do nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::colorpicker
