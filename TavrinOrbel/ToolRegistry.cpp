/*
 * Holds the tools with their on/off state and carries a change of that state to listeners, storage
 * and the tool itself. The constructor loads the choices but starts nothing; setEnabled() starts
 * or stops a tool only when its value really changes. Settings views are made on first request and
 * cached as guarded pointers, because pages borrow them and may be their parent. Notices about
 * applications that quit are delayed, and each pending one has its own handle in a list.
 */
#include "ToolRegistry.h"

#include "Platform/Scheduler.h"
#include "Platform/Services.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

namespace orbel {

namespace {
QString enabledKey(const QString& toolId) {
    return "enabled." + toolId;
}
constexpr platform::Duration kReplacedAppDelay{0.5};
} // namespace

ToolRegistry::ToolRegistry(std::shared_ptr<platform::PreferenceSuite> standard,
                           std::vector<std::shared_ptr<ToolModule>> tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_defaults(std::move(standard)) {
    for (const auto& tool : m_tools) {
        const ToolInfo info = tool->info();
        // Only a stored boolean is a choice; anything else means the tool's default.
        const QString key = enabledKey(info.id);
        m_enabled[info.id] = m_defaults->isBool(key) ? m_defaults->boolValue(key) : info.enabledByDefault;
    }
    m_panelLayout = new PanelLayout(m_defaults, this);
}

ToolRegistry::~ToolRegistry() {
    // Pages the settings window has taken in are deleted with it.
    for (auto& [id, view] : m_settingsViews) {
        // The pointer is empty if the view has already been destroyed, and a view with a parent is
        // left to that parent.
        if (view && !view->parent())
            delete view;
    }
}

bool ToolRegistry::isEnabled(const QString& toolId) const {
    auto it = m_enabled.find(toolId);
    // An unknown id counts as off.
    return it != m_enabled.end() && it->second;
}

std::shared_ptr<ToolModule> ToolRegistry::tool(const QString& toolId) const {
    for (const auto& tool : m_tools) {
        if (tool->info().id == toolId)
            return tool;
    }
    return nullptr;
}

void ToolRegistry::setEnabled(const QString& toolId, bool on) {
    auto target = tool(toolId);
    if (!target || isEnabled(toolId) == on)
        return;
    // The new value is recorded before the signal, so listeners that call isEnabled() see it. They
    // run before the tool has been started or stopped, so they can't rely on isRunning() yet.
    m_enabled[toolId] = on;
    emit enabledChanged(toolId, on);
    m_defaults->set(enabledKey(toolId), on);
    if (on)
        target->start();
    else
        target->stop();
}

void ToolRegistry::stopAll() {
    // Stops the tools without touching m_enabled or the stored choices, so the next launch finds
    // them as the user left them.
    for (const auto& tool : m_tools) {
        if (tool->isRunning())
            tool->stop();
    }
}

QWidget* ToolRegistry::settingsView(const QString& toolId) {
    auto it = m_settingsViews.find(toolId);
    if (it != m_settingsViews.end())
        return it->second;
    auto target = tool(toolId);
    // An unknown id is not cached, so it leaves no entry behind.
    if (!target)
        return nullptr;
    QWidget* view = target->makeSettingsView();
    m_settingsViews[toolId] = view;
    return view;
}

void ToolRegistry::applicationDidTerminate(const QString& bundleId) {
    if (bundleId.isEmpty())
        return;
    auto& scheduler = platform::service<platform::Scheduler>();
    for (const auto& tool : m_tools) {
        if (!tool->isRunning() || !tool->info().replacesBundleIDs.contains(bundleId))
            continue;
        // The slot is made before the call is scheduled so that the callback can hold its iterator
        // and erase its own handle. List iterators stay valid while other entries come and go.
        auto pending = m_pendingReplacedCalls.emplace(m_pendingReplacedCalls.end());
        std::weak_ptr<ToolModule> weakTool = tool;
        *pending = scheduler.after(kReplacedAppDelay, [this, weakTool, pending] {
            // A tool switched off in the meantime must not take its shortcuts back.
            if (auto target = weakTool.lock(); target && target->isRunning())
                target->replacedAppDidQuit();
            m_pendingReplacedCalls.erase(pending);
        });
    }
}

} // namespace orbel
