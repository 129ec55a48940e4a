#pragma once

#include <functional>
#include <memory>

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;
class PasteService;

// The floating history panel that the shortcut, the status menu and the panel block open.
class HistoryPanel {
public:
    virtual ~HistoryPanel() = default;
    virtual void show() = 0;
    // Remembers where the user moved the panel, then hides it; nothing while it is hidden.
    virtual void close() = 0;
    virtual bool isVisible() const = 0;

    // Run after the panel closed to open the tool's settings.
    std::function<void()> onOpenSettings;
};

// The hook through which the tool gets its history panel at its first start: the panel
// controller with its model and views. Tests pass a factory of their own.
std::unique_ptr<HistoryPanel> makeHistoryPanel(HistoryStore& store, AppSettings& settings,
                                               PasteService& paste);

using HistoryPanelFactory =
    std::function<std::unique_ptr<HistoryPanel>(HistoryStore&, AppSettings&, PasteService&)>;

} // namespace orbel::ambrix
