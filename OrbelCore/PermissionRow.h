#pragma once

#include "SystemPermission.h"

#include "Platform/Handle.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace orbel {

class KitLabel;
class ToolBadge;

// Shows whether a permission is granted and offers to request it. While on screen it asks
// again every 1.5 s, so a grant made in the system settings shows up by itself.
class PermissionRow : public QWidget {
    Q_OBJECT
public:
    // For permissions the system ones do not cover (for example controlling the file manager).
    PermissionRow(const QString& title, const QString& detail, const QString& actionTitle,
                  std::function<bool()> isGranted, std::function<void()> action, QWidget* parent = nullptr);
    // For accessibility or screen recording; an empty detail shows the permission's usage text.
    PermissionRow(SystemPermission permission, const std::optional<QString>& detail,
                  QWidget* parent = nullptr);

    bool granted() const { return m_granted; }
    bool isPolling() const { return m_poll.isActive(); }

    ToolBadge* badge() const { return m_badge; }
    KitLabel* titleLabel() const { return m_title; }
    KitLabel* detailLabel() const { return m_detail; }
    KitLabel* grantedLabel() const { return m_grantedLabel; }
    QPushButton* requestButton() const { return m_requestButton; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void check();
    void showState();

    std::function<bool()> m_isGranted;
    std::function<void()> m_action;
    bool m_granted = false;
    platform::Handle m_poll;

    ToolBadge* m_badge;
    KitLabel* m_title;
    KitLabel* m_detail;
    KitLabel* m_grantedLabel;
    QPushButton* m_requestButton;
};

} // namespace orbel
