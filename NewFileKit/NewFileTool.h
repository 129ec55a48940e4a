#pragma once

#include "FileTemplate.h"
#include "OrbelCore/ToolModule.h"
#include "Platform/Handle.h"
#include "TemplateStore.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace orbel {
class HotKeyCenter;
}

namespace orbel::newfile {

class FinderMenuBridge;
class NewFileSettings;

// Makes a new file or folder from a template: in the folder the caller names (the file manager's
// extension), else in the folder the file manager shows; then counts the use, publishes the new
// order to the extension and reveals or opens the new item.
class NewFileTool : public QObject, public ToolModule {
    Q_OBJECT
public:
    static constexpr char kHotKeyId[] = "newfile.menu";
    static constexpr char kTemplatesFolder[] = "Modelos";

    explicit NewFileTool(AppContext& context);
    ~NewFileTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    TemplateStore& store();
    NewFileSettings& settings();
    FinderMenuBridge& finderMenu() { return *m_finderMenu; }

    // The store's templates, most used first; equal counts in display order.
    std::vector<FileTemplate> orderedTemplates();
    // Creates the item in `folder`, or without one in the folder the file manager shows (the
    // desktop folder, else the home folder, when no file-manager window tells).
    void create(const FileTemplate& file, const std::optional<QString>& folder);
    // The template menu at the pointer, one at a time; its items create in `folder`, or without one
    // in the folder create() would choose, which its header names.
    void showTemplateMenu(const std::optional<QString>& folder);
    QMenu* templateMenu() const { return m_templateMenu; }
    // "Novo arquivo em “~/Projetos”", the folder cut in the middle when it is long.
    static QString menuHeader(const QString& folder, const QFont& font);
    // Where an item made without a folder goes when no file-manager window tells.
    QString fallbackFolder() const;

private:
    void applyHotKey();
    void offerFinderMenuOnce();
    void resolveFolder(std::function<void(const QString& folder)> then);
    void createAt(const FileTemplate& file, const QString& folder);
    void finishCreate(const FileTemplate& file, const QString& folder, const TemplateStore::Made& made);
    void addTemplateItems(QMenu* menu, const std::optional<QString>& folder);
    void popUpTemplateMenu(const QString& folder);

    AppContext& m_context;
    HotKeyCenter& m_hotKeys;
    NewFileSettings* m_settings = nullptr;
    std::unique_ptr<TemplateStore> m_store;
    std::unique_ptr<FinderMenuBridge> m_finderMenu;
    bool m_running = false;
    QPointer<QMenu> m_templateMenu;
    bool m_templateMenuPending = false;
    // Cleared on destruction, so late answers and menu actions do nothing.
    platform::Handle m_resumed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orbel::newfile
