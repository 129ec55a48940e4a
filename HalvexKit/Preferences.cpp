/*
 * Loads the tool's settings from its suite once and then answers from memory. Each setter writes
 * to the suite first and then passes through assign, which updates the field and signals a real
 * change. Loading checks what it finds, so a stored value of the wrong type gives the default.
 */
#include "Preferences.h"

#include "HalvexInfo.h"
#include "OrbelCore/AppContext.h"
#include "Platform/Preferences.h"
#include "Platform/TextBounds.h"

#include <algorithm>

namespace orbel::halvex {

namespace {
// These names are the stored format: after a rename, values saved under the old key are no longer
// found.
constexpr char kSelectedVolumePathKey[] = "selectedVolumePath";
constexpr char kWarningThresholdKey[] = "warningThreshold";
constexpr char kNotificationsEnabledKey[] = "notificationsEnabled";
constexpr char kShowSystemStatsKey[] = "showSystemStats";

// Text is no number here, so a threshold stored as "30" falls back to 20. A stored true counts as
// 1, which the clamp then raises to 5.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool storedFlag(const platform::PreferenceSuite& suite, const QString& key) {
    // A flag that is missing or not a boolean counts as on.
    return suite.isBool(key) ? suite.boolValue(key) : true;
}
} // namespace

Preferences::Preferences(AppContext& context) : m_defaults(context.defaults(kToolId)) {
    m_selectedVolumePath = m_defaults->string(kSelectedVolumePathKey);
    // A mount point longer than any path names no volume.
    if (m_selectedVolumePath && !platform::fitsBound(*m_selectedVolumePath))
        m_selectedVolumePath.reset();
    const QVariant threshold = m_defaults->object(kWarningThresholdKey);
    // A stored 80 becomes 50, and a missing value becomes 20.
    m_warningThreshold =
        std::clamp(isNumber(threshold) ? threshold.toDouble() : 20.0, kMinimumThreshold, kMaximumThreshold);
    m_notificationsEnabled = storedFlag(*m_defaults, kNotificationsEnabledKey);
    m_showSystemStats = storedFlag(*m_defaults, kShowSystemStatsKey);
}

template <typename T> void Preferences::assign(T& field, const T& value) {
    // The exchange returns the old value for the comparison, and the field already holds the new
    // one when listeners run.
    if (std::exchange(field, value) != value)
        emit changed();
}

void Preferences::setSelectedVolumePath(const std::optional<QString>& path) {
    if (path)
        m_defaults->set(kSelectedVolumePathKey, *path);
    else
        m_defaults->remove(kSelectedVolumePathKey);
    assign(m_selectedVolumePath, path);
}

void Preferences::setWarningThreshold(double percent) {
    m_defaults->set(kWarningThresholdKey, percent);
    assign(m_warningThreshold, percent);
}

void Preferences::setNotificationsEnabled(bool on) {
    m_defaults->set(kNotificationsEnabledKey, on);
    assign(m_notificationsEnabled, on);
}

void Preferences::setShowSystemStats(bool on) {
    m_defaults->set(kShowSystemStatsKey, on);
    assign(m_showSystemStats, on);
}

} // namespace orbel::halvex
