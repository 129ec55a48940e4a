#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace orbel {

// A short confirmation or warning in a small translucent bar near the bottom of the screen the
// pointer is on. It never takes focus nor catches clicks; a new message replaces the one showing.
class OrbelToast {
public:
    OrbelToast() = delete;

    // With a swatch colour the symbol is not shown. Main thread only.
    static void show(const QString& message, const QString& symbol, const std::optional<QColor>& swatch,
                     double duration);

    // Drops the toast window and its pending hide; for a fresh simulated platform.
    static void resetProcessState();
};

} // namespace orbel
