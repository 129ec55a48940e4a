/*
 * Turns the presentation model's state into running effects. apply() compares the mode and
 * settings with what runs and starts or stops the input tap, key panel, cursor halo and desktop
 * cover, while applyHotKeys() registers the two shortcuts; the model's callbacks call them again
 * after changes. Keys and clicks arrive from the tap in keyDown() and click(). The loupe is driven
 * apart from the mode, through toggleLoupe(). start() and stop() bracket all this, and m_running
 * keeps effects and shortcuts off outside them.
 */
#include "PresentationTool.h"

#include "KeyCastView.h"
#include "PresentationInfo.h"
#include "PresentationModel.h"
#include "PresentationPanelView.h"
#include "PresentationSettingsView.h"

#include "OrbelCore/ActionMenuItem.h"
#include "OrbelCore/AppContext.h"
#include "OrbelCore/HotKeyCenter.h"
#include "OrbelCore/ScreenUnderMouse.h"
#include "Platform/AccessibilityTree.h"
#include "Platform/InputMonitors.h"
#include "Platform/Log.h"
#include "Platform/Screens.h"
#include "Platform/Services.h"
#include "Platform/Windows.h"

namespace orbel::presentation {

PresentationTool::PresentationTool(AppContext& context)
    : m_context(context), m_hotKeys(context.hotKeys()), m_model(context.model<PresentationModel>()),
      m_loupe(context.toast()) {
    // The weak pointer expires with m_alive, which is declared last and so is destroyed first
    // among the members; a callback arriving after that does nothing.
    m_model.onChange = [alive = std::weak_ptr<bool>(m_alive), this] {
        if (!alive.expired())
            apply();
    };
    m_model.onHotKeyChange = [alive = std::weak_ptr<bool>(m_alive), this] {
        if (!alive.expired())
            applyHotKeys();
    };
    // Mirrors the loupe's own state into the model, so that those who read the model need not ask
    // the loupe.
    m_loupe.onStateChange = [this] { m_model.setLoupeOn(m_loupe.isOn()); };
    // Only drops the stored list; the next key that is shown reads the screens again.
    m_screenChanges = platform::service<platform::Screens>().observeChanges([this] { m_screens.reset(); });
}

PresentationTool::~PresentationTool() {
    *m_alive = false;
    // The model is held by reference from the context, so its callbacks into this object are cut
    // before the members go.
    m_model.onChange = nullptr;
    m_model.onHotKeyChange = nullptr;
    m_loupe.onStateChange = nullptr;
    m_tap.stop();
}

ToolInfo PresentationTool::info() const {
    return toolInfo();
}

void PresentationTool::start() {
    if (m_running)
        return;
    // Set before anything else, because applyHotKeys() returns early and apply() treats the mode
    // as off until this is true.
    m_running = true;
    // The mode always starts off.
    m_model.setActive(false);
    // Told once for each tool object; stopping and starting again does not repeat it.
    if (!m_toldNoCompositor && !OverlayPanel::translucent()) {
        m_toldNoCompositor = true;
        // Debug only: the settings page says it where the user can act on it.
        platform::service<platform::Log>().debug(
            kToolId,
            "sem compositor: os efeitos aparecem sem transparência, só com as suas formas, e a lupa "
            "não vê o que muda debaixo dela nem das teclas: ali mostra o que viu por último, ou preto");
    }
    applyHotKeys();
    // A shortcut recorded on any page switches every key back on: show what the system refused.
    m_resumed = m_hotKeys.observeResume([this] {
        m_model.setToggleFailed(m_hotKeys.isRefused(kToggleHotKeyId));
        m_model.setLoupeFailed(m_hotKeys.isRefused(kLoupeHotKeyId));
    });
    // Called directly as well, so the effects and the loupe's values are set even if the calls
    // above changed nothing in the model.
    apply();
}

void PresentationTool::stop() {
    if (!m_running)
        return;
    // Cleared first, so a change callback set off by the next line already finds the tool stopped.
    m_running = false;
    m_model.setActive(false);
    m_resumed = {};
    m_hotKeys.unregister(kToggleHotKeyId);
    m_hotKeys.unregister(kLoupeHotKeyId);
    // With m_running false this shuts down the effects tied to the mode. The loupe is not one of
    // them and is stopped separately below.
    apply();
    m_loupe.stop();
}

// May be called at any time and repeatedly. With the mode on, clicks shown and keys not, the tap
// runs for clicks only, the key panel is ordered out and the accessibility request is dropped.
void PresentationTool::apply() {
    const bool on = m_running && m_model.active();
    if (on && (m_model.showKeys() || m_model.showClicks())) {
        // Both handlers are in place before the tap starts, so the first event already has
        // somewhere to go.
        m_tap.onKey = [alive = std::weak_ptr<bool>(m_alive), this](const platform::KeyEvent& key) {
            if (!alive.expired())
                keyDown(key);
        };
        m_tap.onClick = [alive = std::weak_ptr<bool>(m_alive), this](bool right) {
            if (!alive.expired())
                click(right);
        };
        m_model.setTapFailed(!m_tap.start(m_model.showKeys(), m_model.showClicks()));
        // Programs tell their password fields only while the desktop's accessibility is on.
        if (m_model.showKeys() && !m_model.onlyShortcuts()) {
            // Requested once and then held; repeated calls keep the existing handle.
            if (!m_treesExposed.isActive())
                m_treesExposed = platform::service<platform::AccessibilityTree>().keepTreesExposed();
        } else {
            m_treesExposed = {};
        }
        if (!m_model.showKeys() && m_keyPanel)
            m_keyPanel->orderOut();
    } else {
        m_tap.stop();
        m_treesExposed = {};
        // A tap that is not wanted has not failed, so the settings page must stop reporting it.
        m_model.setTapFailed(false);
        if (m_keyPanel)
            m_keyPanel->orderOut();
    }
    if (on && m_model.showHalo())
        m_halo.follower().start();
    else
        m_halo.follower().stop();
    if (on && m_model.hideDesktop()) {
        if (!m_desktop.isOn())
            m_desktop.start();
    } else {
        m_desktop.stop();
    }
    // An open loupe keeps its present zoom and size; new settings reach it through toggleLoupe()
    // or once it is closed.
    if (!m_loupe.isOn()) {
        m_loupe.zoom = m_model.zoom();
        m_loupe.diameter = m_model.loupeSize();
    }
}

void PresentationTool::applyHotKeys() {
    if (!m_running)
        return;
    const bool toggled = m_hotKeys.registerKey(kToggleHotKeyId, m_model.toggleHotKey(),
                                               [alive = std::weak_ptr<bool>(m_alive), this] {
                                                   // Reads the mode when the key is pressed, not when
                                                   // it was registered, so the shortcut flips whatever
                                                   // state holds then.
                                                   if (!alive.expired())
                                                       m_model.setActive(!m_model.active());
                                               });
    m_model.setToggleFailed(!toggled);
    const bool loupe = m_hotKeys.registerKey(kLoupeHotKeyId, m_model.loupeHotKey(),
                                             [alive = std::weak_ptr<bool>(m_alive), this] {
                                                 if (!alive.expired())
                                                     toggleLoupe();
                                             });
    m_model.setLoupeFailed(!loupe);
}

void PresentationTool::toggleLoupe() {
    // Set before toggling, so a loupe that opens uses the latest settings.
    m_loupe.zoom = m_model.zoom();
    m_loupe.diameter = m_model.loupeSize();
    m_loupe.toggle();
}

bool PresentationTool::allowed(const ShownKey& shown, bool onlyShortcuts, platform::FocusedElementKind focus,
                               bool keyboardHeldElsewhere) {
    // Comes before the typing test so that a password field blocks shortcuts too. With the focus
    // unknown, by contrast, a shortcut still shows and a typed letter does not.
    if (focus == platform::FocusedElementKind::password)
        return false;
    if (!shown.typing)
        return true;
    // A program that tells nothing of its focus may be hiding a password of its own (Tk's entry).
    return !onlyShortcuts && !keyboardHeldElsewhere && focus != platform::FocusedElementKind::unknown;
}

void PresentationTool::keyDown(const platform::KeyEvent& key) {
    // A key held down is shown once, not once for each repeat.
    if (key.isRepeat)
        return;
    const auto shown = KeyText::describe(key);
    if (!shown)
        return;
    // Stays unknown when no front application is found, and allowed() then refuses typing.
    auto focus = platform::FocusedElementKind::unknown;
    // Only the pid: describing the whole program would read its process files on every key.
    if (const auto front = platform::service<platform::Windows>().frontmostApplicationPid())
        focus = platform::service<platform::AccessibilityTree>().focusedElementKind(*front);
    // A program holding the whole keyboard is most often asking for a password without telling
    // the accessibility tree.
    const bool held = platform::service<platform::InputMonitors>().keyboardHeldElsewhere();
    // Decided before any screen or panel work, so a refused key never reaches the key panel.
    if (!allowed(*shown, m_model.onlyShortcuts(), focus, held))
        return;
    // The screens are read again only when one comes or goes, or the pointer lies outside every
    // screen as last read (one grew): reading them asks the server about every window (the
    // panels' struts), too slow for each key.
    auto& screens = platform::service<platform::Screens>();
    const QPointF pointer = screens.pointerLocation();
    if (!m_screens || !platform::screenAt(*m_screens, pointer))
        m_screens = screens.screens();
    // Looks again in the list, which may just have been replaced; if the pointer is still outside
    // every screen, screenUnderMouse() has the last word.
    auto screen = platform::screenAt(*m_screens, pointer);
    if (!screen)
        screen = screenUnderMouse();
    if (!screen)
        return;
    const QRectF strip(screen->frame.x(), screen->frame.y(), screen->frame.width(),
                       KeyCastView::kStripHeight);
    auto& windows = platform::service<platform::OwnWindows>();
    // Created at the first key that may show and kept afterwards, hidden or not.
    if (!m_keyPanel)
        m_keyPanel = std::make_unique<KeyCastView>(m_keyCast);
    // Compared first, so that typing on the same screen does not set the window's frame at every
    // key.
    if (windows.frame(m_keyPanel.get()) != strip)
        windows.setFrame(m_keyPanel.get(), strip);
    // The chip first, so the panel maps already cut to its shape.
    m_keyCast.push(shown->text, shown->typing);
    m_keyPanel->orderFront();
}

void PresentationTool::click(bool right) {
    // Uses the pointer's position when the click is handled, since the tap passes only which
    // button it was.
    m_ripples.show(platform::service<platform::Screens>().pointerLocation(), right);
}

void PresentationTool::appendMenuItems(QMenu* menu) {
    // The wording is fixed when the menu is filled, but the action reads the mode when it is
    // chosen.
    menu->addAction(new ActionMenuItem(
        m_model.active() ? "Desligar a apresentação" : "Ligar a apresentação", info().symbol, "", 0,
        [alive = std::weak_ptr<bool>(m_alive), this] {
            if (!alive.expired())
                m_model.setActive(!m_model.active());
        },
        menu));
    menu->addAction(new ActionMenuItem(
        m_loupe.isOn() ? "Fechar a lupa" : "Lupa", QString("plus.magnifyingglass"), "", 0,
        [alive = std::weak_ptr<bool>(m_alive), this] {
            if (!alive.expired())
                toggleLoupe();
        },
        menu));
}

QWidget* PresentationTool::makeMenuPanel(PanelDismiss dismiss) {
    // Made without a parent: the caller has to place it in a widget tree or delete it.
    return new PresentationPanelView(*this, std::move(dismiss));
}

QWidget* PresentationTool::makeSettingsView() {
    return new PresentationSettingsView(*this);
}

} // namespace orbel::presentation
