#pragma once

#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"
#include "VistrelKit/Settings/CaptureAction.h"

#include <QUuid>

#include <map>
#include <memory>
#include <vector>

namespace orbel::vistrel {

class AppSettings;
class CaptureCoordinator;
class CaptureItem;
class EditorWindowController;
class ItemCommands;
class SettingsState;
class ShelfController;
class ShortcutCenter;
class VaralController;
class VaralStore;
class VistrelMenu;

// The screenshot tool as the shell drives it. Its parts are made and wired at its first start
// and kept for the life of the program; stop() only disconnects them. Main thread only.
class VistrelTool : public ToolModule {
public:
    explicit VistrelTool(AppContext& context);
    ~VistrelTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;
    void replacedAppDidQuit() override;

    // Shows or hides the varal; every other action is a capture.
    void perform(CaptureAction action);

    // One editor window per capture: a capture already open is brought forward instead.
    void openEditor(const std::shared_ptr<CaptureItem>& item);
    // Asks for an image file and opens it as a new capture on the varal.
    void openImageFile();
    void copy(CaptureItem& item);
    void save(CaptureItem& item);
    void saveAs(CaptureItem& item);
    void copyText(const std::shared_ptr<CaptureItem>& item);
    void hideSensitive(CaptureItem& item);
    // Empties the varal, closing the editors of its captures without a word.
    void clearVaral();

    // The open editor of a capture, or none.
    EditorWindowController* editor(const QUuid& id) const;

    // Whether the settings are to greet the user: set at the first start ever, for this run only.
    bool isWelcomeDue() const;

    // The edge strip of recent captures and the file shelf; made at the first start.
    VaralController* varalStrip() const { return m_varalStrip.get(); }
    ShelfController* shelf() const { return m_shelf.get(); }

private:
    // Made on first use, never when the tool is made: the former application's settings are
    // imported after the tools are made and before any starts.
    AppSettings& settings();
    // The tool's one varal store, made on first use.
    VaralStore& varal();
    void load();
    void applyShortcuts();
    void trustChanged();
    void wireVaralActions();
    void editorClosed(const QUuid& id, bool changed);
    void closeEditorsForRemovedItems();
    void closeEditorSilently(const QUuid& id);
    ItemCommands& commands();

    struct OpenEditor {
        std::unique_ptr<EditorWindowController> controller;
        // Keeps the capture on the varal while it is being edited.
        platform::Handle hold;
    };

    AppContext& m_context;
    ShortcutCenter& m_shortcuts;
    std::unique_ptr<CaptureCoordinator> m_coordinator;
    std::unique_ptr<VistrelMenu> m_menu;
    bool m_running = false;
    // The settings' open tab and welcome, kept for the run.
    std::unique_ptr<SettingsState> m_settingsState;
    std::unique_ptr<VaralStore> m_varal;
    std::unique_ptr<VaralController> m_varalStrip;
    std::unique_ptr<ShelfController> m_shelf;
    std::unique_ptr<ItemCommands> m_commands;
    std::map<QUuid, OpenEditor> m_editors;
    // Editors whose windows were still closing when they were let go; dropped right after.
    std::vector<std::unique_ptr<EditorWindowController>> m_closedEditors;
    platform::Handle m_trustObserver;
    platform::Handle m_pendingMonitorRebuild;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orbel::vistrel
