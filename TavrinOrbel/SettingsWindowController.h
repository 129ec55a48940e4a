#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace orbel {

class AppContext;
class DockPresence;
class OrbelSettingsView;
class SettingsNavigation;
class ToolRegistry;

// The one settings window: built on first use and kept for the life of the process; closing
// it only hides it. Every way of opening settings ends in present().
class SettingsWindowController : public QObject {
    Q_OBJECT
public:
    static const QString kFrameAutosaveName;
    static constexpr int kContentWidth = 920;
    static constexpr int kContentHeight = 680;

    // Takes the context's main menu and Dock presence.
    SettingsWindowController(AppContext& context, ToolRegistry& registry, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the tool's page (the general page for nullopt) and brings the window forward.
    void present(const std::optional<QString>& toolId = std::nullopt);

    QWidget* window() const { return m_window.get(); }
    SettingsNavigation& navigation() const { return *m_navigation; }
    OrbelSettingsView* view() const { return m_view; }

private:
    DockPresence& m_dockPresence;
    SettingsNavigation* m_navigation;
    std::unique_ptr<QWidget> m_window;
    OrbelSettingsView* m_view;
};

} // namespace orbel
