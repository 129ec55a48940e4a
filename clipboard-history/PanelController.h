#pragma once

#include "HistoryPanelHook.h"
#include "PanelActions.h"
#include "PanelModel.h"

#include "Platform/Handle.h"
#include "Platform/InputMonitors.h"
#include "Platform/SyntheticInput.h"

#include <QPointF>

#include <memory>
#include <optional>

namespace orbel::ambrix {

class HistoryPanelWindow;

// The floating history panel: placed at the caret, the mouse, where it was left or the middle of
// the screen, driven from the keyboard while the program in front stays active, closed by every
// outside click, and pasting the chosen entry into the window that was in front.
class PanelController : public HistoryPanel, public PanelActions {
public:
    PanelController(HistoryStore& store, AppSettings& settings, PasteService& paste);
    ~PanelController() override;

    void show() override;
    void close() override;
    bool isVisible() const override { return m_visible; }

    PanelModel& model() { return *m_model; }
    QWidget* window() const;
    // The window that was active when the panel was last shown; none when it was ours.
    const std::optional<platform::InputTarget>& target() const { return m_target; }

    void paste(const ClipItem& item, bool plainText) override;
    void togglePin(const ClipItem& item) override;
    void remove(const ClipItem& item) override;
    void clearAll() override;
    void openSettings() override;
    void requestAccessibility() override;

private:
    void place();
    void installMonitors();
    void removeMonitors();
    platform::InputMonitors::Disposition handleKey(const platform::KeyEvent& key);
    void pasteAndClose(const ClipItem& item, bool plainText);
    void rememberPositionIfMoved();
    // While shown, the ages are told anew whenever one of them would read differently.
    void scheduleAgeRefresh();

    HistoryStore& m_store;
    AppSettings& m_settings;
    PasteService& m_paste;
    std::unique_ptr<PanelModel> m_model;
    std::unique_ptr<HistoryPanelWindow> m_window;
    platform::Handle m_keyMonitor;
    platform::Handle m_clickMonitor;
    platform::Handle m_ownClickMonitor;
    platform::Handle m_windowEvents;
    platform::Handle m_ageRefresh;
    std::optional<platform::InputTarget> m_target;
    std::optional<QPointF> m_shownOrigin;
    bool m_visible = false;
    bool m_positioning = false;
    bool m_userMovedPanel = false;
};

} // namespace orbel::ambrix
