#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace orbel {
class AppContext;
}
namespace orbel::platform {
class PreferenceSuite;
}

namespace orbel::halvex {

// The disk tool's settings, in its own suite. Every assignment is written at once; `changed`
// is emitted only when a value really changed.
class Preferences : public QObject {
    Q_OBJECT
public:
    explicit Preferences(AppContext& context);

    static constexpr double kMinimumThreshold = 5;
    static constexpr double kMaximumThreshold = 50;

    const std::shared_ptr<platform::PreferenceSuite>& defaults() const { return m_defaults; }

    // The mount path of the volume the status item shows; nullopt picks the boot volume.
    const std::optional<QString>& selectedVolumePath() const { return m_selectedVolumePath; }
    void setSelectedVolumePath(const std::optional<QString>& path);
    // Percent free at or below which a volume is in warning; half of it, rounded, is critical.
    double warningThreshold() const { return m_warningThreshold; }
    void setWarningThreshold(double percent);
    bool notificationsEnabled() const { return m_notificationsEnabled; }
    void setNotificationsEnabled(bool on);
    bool showSystemStats() const { return m_showSystemStats; }
    void setShowSystemStats(bool on);

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value);

    std::shared_ptr<platform::PreferenceSuite> m_defaults;
    std::optional<QString> m_selectedVolumePath;
    double m_warningThreshold = 20;
    bool m_notificationsEnabled = true;
    bool m_showSystemStats = true;
};

} // namespace orbel::halvex
