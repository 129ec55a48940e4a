#pragma once

#include "Theme.h"

#include <QWidget>

#include <optional>

namespace orbel {

class KitLabel;
class ToolBadge;

// The label of one settings row: an optional badge, the title and an optional explanation
// under it that wraps onto as many lines as it needs.
class SettingsLabel : public QWidget {
    Q_OBJECT
public:
    SettingsLabel(const QString& title, const std::optional<QString>& detail,
                  const std::optional<QString>& symbol, const Tint& tint, QWidget* parent = nullptr);

    KitLabel* titleLabel() const { return m_title; }
    // Null without a detail.
    KitLabel* detailLabel() const { return m_detail; }
    // Null without a symbol.
    ToolBadge* badge() const { return m_badge; }

private:
    KitLabel* m_title;
    KitLabel* m_detail = nullptr;
    ToolBadge* m_badge = nullptr;
};

// A settings row: the label at the leading side taking the spare width, the content after it.
// The row takes ownership of both.
QWidget* labelledRow(SettingsLabel* label, QWidget* content);

} // namespace orbel
