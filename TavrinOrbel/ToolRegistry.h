#pragma once

#include "OrbelCore/ToolModule.h"
#include "PanelLayout.h"
#include "Platform/Handle.h"

#include <QObject>
#include <QPointer>

#include <list>
#include <map>
#include <memory>
#include <vector>

class QWidget;

namespace orbel {

// The ten tools in creation order, their on/off choices ("enabled.<id>" in the standard suite),
// and starting and stopping them.
class ToolRegistry : public QObject {
    Q_OBJECT
public:
    // The choices persist in `standard`, the application's standard suite.
    ToolRegistry(std::shared_ptr<platform::PreferenceSuite> standard,
                 std::vector<std::shared_ptr<ToolModule>> tools, QObject* parent = nullptr);
    ~ToolRegistry() override;

    const std::vector<std::shared_ptr<ToolModule>>& tools() const { return m_tools; }
    const std::map<QString, bool>& enabled() const { return m_enabled; }
    bool isEnabled(const QString& toolId) const;
    void setEnabled(const QString& toolId, bool on);
    void stopAll();

    std::shared_ptr<ToolModule> tool(const QString& toolId) const;
    PanelLayout& panelLayout() { return *m_panelLayout; }

    // The settings page of a tool, asked of the tool once and kept.
    QWidget* settingsView(const QString& toolId);

    // An application quit: every running tool that replaces it hears of it half a second later.
    void applicationDidTerminate(const QString& bundleId);

signals:
    void enabledChanged(const QString& toolId, bool on);

private:
    std::vector<std::shared_ptr<ToolModule>> m_tools;
    std::map<QString, bool> m_enabled;
    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    PanelLayout* m_panelLayout;
    std::map<QString, QPointer<QWidget>> m_settingsViews;
    std::list<platform::Handle> m_pendingReplacedCalls;
};

} // namespace orbel
