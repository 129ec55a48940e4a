#pragma once

#include "ClickRipples.h"
#include "CursorHalo.h"
#include "DesktopCover.h"
#include "InputTap.h"
#include "KeyCastModel.h"
#include "KeyText.h"
#include "Loupe.h"

#include "OrbelCore/ToolModule.h"
#include "Platform/AccessibilityTree.h"
#include "Platform/Handle.h"
#include "Platform/Screens.h"

#include <QMenu>

#include <memory>

namespace orbel {
class HotKeyCenter;
}

namespace orbel::presentation {

class KeyCastView;
class PresentationModel;

// Presentation aids: while the mode is on, shows the keys pressed (or only shortcuts) at the
// bottom of the screen under the mouse, a ripple at each click, a spotlight on the cursor and a
// cover over the desktop's icons, as the settings choose; with or without the mode, a loupe
// that follows the mouse.
class PresentationTool : public ToolModule {
public:
    static constexpr char kToggleHotKeyId[] = "presentation.toggle";
    static constexpr char kLoupeHotKeyId[] = "presentation.loupe";

    explicit PresentationTool(AppContext& context);
    ~PresentationTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    void toggleLoupe();
    // Which effects run, from the mode and the settings.
    void apply();
    void applyHotKeys();

    // Whether a shown key may appear: nothing at all while a password field has the focus;
    // shortcuts and named keys always otherwise; typing when the settings show it, no other
    // program holds the whole keyboard (a password prompt or a screen locker) and the focus is
    // known: an ordinary element or a terminal. Where the focus is unknown (a program without
    // accessibility, whose own password field could have it) typing does not show.
    static bool allowed(const ShownKey& shown, bool onlyShortcuts, platform::FocusedElementKind focus,
                        bool keyboardHeldElsewhere);

    PresentationModel& model() { return m_model; }
    HotKeyCenter& hotKeys() { return m_hotKeys; }
    const InputTap& tap() const { return m_tap; }
    const KeyCastModel& keyCast() const { return m_keyCast; }
    // Null until the first key is shown.
    KeyCastView* keyPanel() const { return m_keyPanel.get(); }
    CursorHalo& halo() { return m_halo; }
    const DesktopCover& desktop() const { return m_desktop; }
    const ClickRipples& ripples() const { return m_ripples; }
    Loupe& loupe() { return m_loupe; }

private:
    void keyDown(const platform::KeyEvent& key);
    void click(bool right);

    AppContext& m_context;
    HotKeyCenter& m_hotKeys;
    PresentationModel& m_model;
    bool m_running = false;
    bool m_toldNoCompositor = false;
    InputTap m_tap;
    KeyCastModel m_keyCast;
    std::unique_ptr<KeyCastView> m_keyPanel;
    CursorHalo m_halo;
    DesktopCover m_desktop;
    ClickRipples m_ripples;
    Loupe m_loupe;
    platform::Handle m_resumed;
    // The desktop's accessibility kept on while typing may show.
    platform::Handle m_treesExposed;
    // The screens as last read, for placing the key panel; dropped when they change.
    std::optional<std::vector<platform::Screen>> m_screens;
    platform::Handle m_screenChanges;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::presentation
