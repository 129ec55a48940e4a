#pragma once

#include "OrbelCore/ToolModule.h"

#include <QMenu>
#include <QObject>
#include <QStringList>

#include <memory>

namespace orbel::platform {
class StatusItem;
}

namespace orbel::awake {

class AwakeModel;

// The keep-awake tool: starts and stops the model's states with the shell, and keeps the tool's
// own status item (a cup, the time left of a period, the same menu) while it runs and the
// setting asks for it.
class AwakeTool : public QObject, public ToolModule {
    Q_OBJECT
public:
    explicit AwakeTool(AppContext& context);
    ~AwakeTool() override;

    ToolInfo info() const override;
    bool isRunning() const override { return m_running; }
    void start() override;
    // Releases both assertions and takes the own status item away.
    void stop() override;
    void appendMenuItems(QMenu* menu) override;
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

    AwakeModel& model() { return m_model; }
    // Null while the tool is stopped or the setting hides it.
    platform::StatusItem* statusItem() const { return m_statusItem.get(); }
    // The status item's template image of the symbol.
    static QIcon statusIcon(const QString& symbol);

private:
    void updateStatusItem();
    void menuNeedsUpdate();

    AppContext& m_context;
    AwakeModel& m_model;
    bool m_running = false;
    std::unique_ptr<platform::StatusItem> m_statusItem;
    // What the status item shows (symbol, title, tool tip): the tick reports every 15 s, and an
    // unchanged item is not drawn again.
    QStringList m_shownItem;
    QMenu m_menu;
};

} // namespace orbel::awake
