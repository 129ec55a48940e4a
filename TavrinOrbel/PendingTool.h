#pragma once

#include "OrbelCore/ToolModule.h"

namespace orbel {

// A tool whose features have not been built yet: it has its real identity, starts and stops
// cleanly, adds nothing to the status menu, and its block and page say it is not available.
class PendingTool : public ToolModule {
public:
    explicit PendingTool(ToolInfo info) : m_info(std::move(info)) {}

    ToolInfo info() const override { return m_info; }
    bool isRunning() const override { return m_running; }
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    QWidget* makeMenuPanel(PanelDismiss dismiss) override;
    QWidget* makeSettingsView() override;

private:
    ToolInfo m_info;
    bool m_running = false;
};

} // namespace orbel
