#pragma once

#include "Platform/Preferences.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace orbel {

// Which blocks of the drop-down panel are collapsed and which are left out of it.
class PanelLayout : public QObject {
    Q_OBJECT
public:
    explicit PanelLayout(std::shared_ptr<platform::PreferenceSuite> defaults, QObject* parent = nullptr);

    const QSet<QString>& collapsed() const { return m_collapsed; }
    const QSet<QString>& hidden() const { return m_hidden; }
    void setCollapsed(const QSet<QString>& ids);
    void setHidden(const QSet<QString>& ids);

    void toggleCollapsed(const QString& toolId);
    // The block is brought back (true) or left out (false); the set is stored either way.
    void setShown(const QString& toolId, bool shown);
    bool isShown(const QString& toolId) const { return !m_hidden.contains(toolId); }

signals:
    void collapsedChanged();
    void hiddenChanged();

private:
    void store(const QString& key, const QSet<QString>& ids);

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    QSet<QString> m_collapsed;
    QSet<QString> m_hidden;
};

} // namespace orbel
