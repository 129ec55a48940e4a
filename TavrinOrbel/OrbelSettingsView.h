#pragma once

#include <QPointer>
#include <QWidget>

namespace orbel {

class DockPresence;
class GeneralPage;
class SettingsNavigation;
class SettingsSidebar;
class ToolPage;
class ToolRegistry;

// The settings window's content: the sidebar and the page of the selected entry. A tool that
// is selected gets a fresh page of its own; anything else (nothing, "general", an unknown id)
// shows the general page.
class OrbelSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 780;
    static constexpr int kMinimumHeight = 520;

    OrbelSettingsView(ToolRegistry& registry, SettingsNavigation& navigation, DockPresence& dockPresence,
                      QWidget* parent = nullptr);

    SettingsSidebar* sidebar() const { return m_sidebar; }
    // The page shown now: exactly one of these is set.
    ToolPage* toolPage() const;
    GeneralPage* generalPage() const;
    QString navigationTitle() const;

private:
    void showDetail();

    ToolRegistry& m_registry;
    SettingsNavigation& m_navigation;
    DockPresence& m_dockPresence;
    SettingsSidebar* m_sidebar;
    QWidget* m_detailArea;
    QString m_detailKey;
    QPointer<ToolPage> m_toolPage;
    QPointer<GeneralPage> m_generalPage;
};

} // namespace orbel
