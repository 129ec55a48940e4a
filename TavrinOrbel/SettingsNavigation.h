#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace orbel {

// Which page the settings window shows: "general" or a tool's id.
class SettingsNavigation : public QObject {
    Q_OBJECT
public:
    static const QString kGeneral;

    explicit SettingsNavigation(QObject* parent = nullptr);

    const std::optional<QString>& selection() const { return m_selection; }
    // Storing the value it already holds tells no one.
    void setSelection(const std::optional<QString>& selection);

signals:
    void selectionChanged();

private:
    std::optional<QString> m_selection;
};

} // namespace orbel
