#pragma once

#include "ClipItem.h"

#include "OrbelCore/ToolInfo.h"
#include "OrbelCore/ToolModule.h"
#include "Platform/Workspace.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orbel {
class MenuPanelState;
class PanelSection;
} // namespace orbel

namespace orbel::ambrix {

class AppSettings;
class HistoryStore;

// The clipboard tool's block in the drop-down panel: a link to the history, the three most
// recent entries (a click writes one back and pastes it into the application that was in front),
// and chips to pause recording and to clear the history. It follows the history and the pause
// flag while it shows.
class ClipboardPanelView : public QWidget {
    Q_OBJECT
public:
    using Choose = std::function<void(const ClipItem&, const std::optional<platform::RunningApplication>&)>;

    ClipboardPanelView(const ToolInfo& info, HistoryStore& store, AppSettings& settings,
                       MenuPanelState& panelState, PanelDismiss dismiss, std::function<void()> showHistory,
                       Choose choose, QWidget* parent = nullptr);

    PanelSection* section() const { return m_section; }

private:
    void rebuild();

    ToolInfo m_info;
    HistoryStore& m_store;
    AppSettings& m_settings;
    MenuPanelState& m_panelState;
    PanelDismiss m_dismiss;
    std::function<void()> m_showHistory;
    Choose m_choose;
    PanelSection* m_section = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

} // namespace orbel::ambrix
