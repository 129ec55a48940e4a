#pragma once

#include <QString>

namespace orbel::awake {

// Time left, rounded up to whole minutes: "25 min", "0 min", "2h", "1h05".
QString remainingShortText(double seconds);
// A duration in the status menu: "5 minutos", "1 hora", "2 horas".
QString menuDurationText(int minutes);
// A duration on a chip or a button: "15 min", "1 h", "4 h".
QString shortDurationText(int minutes);

} // namespace orbel::awake
