#pragma once

#include "HistoryPanelHook.h"

#include "OrbelCore/ToolModule.h"
#include "Platform/SyntheticInput.h"
#include "Platform/Workspace.h"

#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}

namespace orbel::ambrix {

class AppSettings;
class ClipboardMenu;
class ClipboardMonitor;
class GlobalHotKey;
class HistoryStore;
class PasteService;
struct ClipItem;

// The clipboard history tool. Its first start loads the history and builds the monitor, the
// paste service, the history panel and the status-menu part, which later starts reuse; every
// start polls the clipboard and registers the shortcut, every stop releases both.
class AmbrixTool : public ToolModule {
public:
    explicit AmbrixTool(AppContext& context, HistoryPanelFactory makePanel = makeHistoryPanel);
    ~AmbrixTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;
    void replacedAppDidQuit() override;

    // Made on first use, after the launch has imported the former application's history into
    // the data folder, which it does only while that folder is empty.
    HistoryStore& store();
    // Read on first use too, so that the settings imported from the former application count.
    AppSettings& settings();
    // Made by the first start.
    ClipboardMonitor* monitor() const { return m_monitor.get(); }
    PasteService* pasteService() const { return m_paste.get(); }
    HistoryPanel* historyPanel() const { return m_panel.get(); }
    // Whether the settings page shows its first-run welcome (set once per installation).
    bool showsWelcome() const { return m_showWelcome; }

private:
    void registerHotKey();
    void toggleHistoryPanel();
    void showHistoryPanel();
    void choose(const ClipItem& item, const std::optional<platform::RunningApplication>& app);

    AppContext& m_context;
    HistoryPanelFactory m_makePanel;
    AppSettings* m_settings = nullptr;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    std::unique_ptr<ClipboardMonitor> m_monitor;
    std::unique_ptr<PasteService> m_paste;
    std::unique_ptr<HistoryPanel> m_panel;
    std::unique_ptr<ClipboardMenu> m_menu;
    bool m_running = false;
    bool m_showWelcome = false;
    bool m_saidNoPanel = false;
};

} // namespace orbel::ambrix
