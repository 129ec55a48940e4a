/*
 * Holds the selected page, starting at general, and signals a change only after the new value is
 * stored, so listeners read the current one.
 */
#include "SettingsNavigation.h"

namespace orbel {

const QString SettingsNavigation::kGeneral = QStringLiteral("general");

SettingsNavigation::SettingsNavigation(QObject* parent) : QObject(parent), m_selection(kGeneral) {}

void SettingsNavigation::setSelection(const std::optional<QString>& selection) {
    const bool changed = selection != m_selection;
    m_selection = selection;
    if (changed)
        emit selectionChanged();
}

} // namespace orbel
