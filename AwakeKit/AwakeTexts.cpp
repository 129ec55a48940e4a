/*
 * Turns lengths of time into short Portuguese texts with functions that share no state.
 */
#include "AwakeTexts.h"

#include <cmath>

namespace orbel::awake {

QString remainingShortText(double seconds) {
    // Rounding up keeps time that is still running from reading "0 min": 61 s give 2, and 3541 s
    // give 60, shown as "1h".
    const auto minutes = static_cast<long long>(std::ceil(seconds / 60.0));
    if (minutes < 60)
        return QString("%1 min").arg(minutes);
    if (minutes % 60 == 0)
        return QString("%1h").arg(minutes / 60);
    return QString("%1h%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar('0'));
}

QString menuDurationText(int minutes) {
    if (minutes < 60)
        return QString("%1 minutos").arg(minutes);
    if (minutes == 60)
        return "1 hora";
    return QString("%1 horas").arg(minutes / 60);
}

QString shortDurationText(int minutes) {
    if (minutes < 60)
        return QString("%1 min").arg(minutes);
    return QString("%1 h").arg(minutes / 60);
}

} // namespace orbel::awake
