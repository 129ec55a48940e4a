#pragma once

#include "OrbelCore/PlainButton.h"

#include <QWidget>

#include <vector>

namespace orbel {

class KitLabel;
class SettingsNavigation;
class ToolRegistry;
class ToolStateBadge;

// One row of the settings sidebar: an icon, the title and, for a switched-off tool, "Desligado".
class SidebarRow : public PlainButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 30;

    SidebarRow(const QString& id, const QString& title, QWidget* icon, std::function<void()> select,
               QWidget* parent = nullptr);

    const QString& id() const { return m_id; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Only tool rows have a state badge and the "Desligado" mark.
    void setOff(bool off);
    bool showsOff() const;
    ToolStateBadge* stateBadge() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    bool m_selected = false;
    QWidget* m_icon;
    KitLabel* m_title;
    KitLabel* m_off;
};

// The settings window's sidebar: the general page, then a "Ferramentas" section with one row
// per tool in registry order. It follows the navigation's selection and the tools' on/off map.
class SettingsSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 210;
    static constexpr int kIdealWidth = 240;
    static constexpr int kMaximumWidth = 280;

    SettingsSidebar(ToolRegistry& registry, SettingsNavigation& navigation, QWidget* parent = nullptr);

    const std::vector<SidebarRow*>& rows() const { return m_rows; }
    SidebarRow* row(const QString& id) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showSelection();
    void select(const QString& id);

    ToolRegistry& m_registry;
    SettingsNavigation& m_navigation;
    std::vector<SidebarRow*> m_rows;
};

} // namespace orbel
