#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>

namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel {

class DockPresence;
class HotKeyCenter;
class MainMenu;
class MenuPanelState;
class OrbelToast;
class ScreenWindows;
class URLRouting;

// The application's shared objects: one of each for the program (made by AppDelegate once the
// platform is installed) and a fresh one for every test. Tools, views and controllers are handed
// what they use when they are made, so nothing lives in process-wide state. Each object is made on
// first use, so it reads the stored settings as they are then.
class AppContext {
public:
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    HotKeyCenter& hotKeys();
    URLRouting& urlRouting();
    OrbelToast& toast();
    DockPresence& dockPresence();
    MenuPanelState& panelState();
    MainMenu& mainMenu();
    // The full-screen windows every tool that shows over a frozen screen draws in.
    ScreenWindows& screenWindows();

    // The application's own settings (flags, panel layout, Dock mode, fallback browser).
    const std::shared_ptr<platform::PreferenceSuite>& standardDefaults();
    // The tool's own suite "<bundleID>.<toolId>", or the standard suite when that cannot be opened.
    std::shared_ptr<platform::PreferenceSuite> defaults(const QString& toolId);

    using OpenSettingsHandler = std::function<void(const std::optional<QString>& toolId)>;
    // Installed by the shell at launch.
    void setOpenSettingsHandler(OpenSettingsHandler handler) { m_openSettings = std::move(handler); }
    // Opens the settings window on the tool's page (the general page for nullopt); nothing until the
    // shell has installed its handler.
    void openSettings(const std::optional<QString>& toolId = std::nullopt) const;

    // A tool's settings model, made as Model(AppContext&) on first use and kept with the context.
    template <class Model> Model& model() {
        const std::type_index key(typeid(Model));
        auto it = m_models.find(key);
        if (it == m_models.end()) {
            ModelSlot made(new Model(*this), [](void* model) { delete static_cast<Model*>(model); });
            it = m_models.emplace(key, std::move(made)).first;
        }
        return *static_cast<Model*>(it->second.get());
    }

private:
    using ModelSlot = std::unique_ptr<void, void (*)(void*)>;

    std::shared_ptr<platform::PreferenceSuite> m_standard;
    std::map<QString, std::shared_ptr<platform::PreferenceSuite>> m_toolSuites;
    OpenSettingsHandler m_openSettings;
    std::unique_ptr<HotKeyCenter> m_hotKeys;
    std::unique_ptr<URLRouting> m_urlRouting;
    std::unique_ptr<OrbelToast> m_toast;
    std::unique_ptr<DockPresence> m_dockPresence;
    std::unique_ptr<MenuPanelState> m_panelState;
    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<ScreenWindows> m_screenWindows;
    // Last, so the models go first: they may hold on to the members above.
    std::map<std::type_index, ModelSlot> m_models;
};

} // namespace orbel
