/*
 * Maps a volume's health to a drawing colour; the popover's version uses the same mapping with the
 * theme's green as the ok colour.
 */
#include "HalvexColors.h"

#include "OrbelCore/Theme.h"

namespace orbel::halvex {

QColor healthColor(DiskHealth health, const QColor& okColor) {
    switch (health) {
    case DiskHealth::ok:
        return okColor;
    case DiskHealth::warning:
        return theme::color(SystemColor::orange);
    case DiskHealth::critical:
        return theme::color(SystemColor::red);
    }
    // Reached by a value that matches no case, which is then drawn as ok.
    return okColor;
}

QColor popoverHealthColor(DiskHealth health) {
    return healthColor(health, theme::color(SystemColor::green));
}

} // namespace orbel::halvex
