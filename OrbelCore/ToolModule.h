#pragma once

#include "ToolInfo.h"

#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace orbel {

class AppContext;

// Closes the drop-down panel and runs the action afterwards on the main thread.
using PanelDismiss = std::function<void(std::function<void()> action)>;

// The one interface through which the shell drives a tool.
class ToolModule {
public:
    virtual ~ToolModule() = default;

    virtual ToolInfo info() const = 0;
    virtual bool isRunning() const = 0;
    // Both idempotent: starting a running tool or stopping a stopped one does nothing.
    virtual void start() = 0;
    virtual void stop() = 0;

    // The tool's entries for the status menu; the shell adds the header before and a separator after.
    virtual void appendMenuItems(QMenu* menu);
    // The tool's block for the drop-down panel, or nullptr for none; the caller owns it.
    virtual QWidget* makeMenuPanel(PanelDismiss dismiss);
    // The tool's settings page; asked once and kept by the shell, which owns it.
    virtual QWidget* makeSettingsView() = 0;
    // An application this tool replaces has just quit: take back what it held.
    virtual void replacedAppDidQuit();
};

// Makes one tool, handing it what it uses from the application's context.
using ToolFactory = std::function<std::shared_ptr<ToolModule>(AppContext& context)>;

} // namespace orbel
