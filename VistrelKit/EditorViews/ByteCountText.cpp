/*
 * Writes a byte count as a short size: plain bytes below 1000, then the value divided by 1000
 * until it fits a unit.
 */
#include "ByteCountText.h"

#include <QLocale>

#include <array>

namespace orbel::vistrel {

QString byteCountText(qint64 bytes) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (bytes == 0)
        return QStringLiteral("Zero KB");
    if (bytes == 1)
        return QStringLiteral("1 byte");
    if (bytes < 1000)
        return brazil.toString(bytes) + QStringLiteral(" bytes");
    // Larger units get more decimals, as the system's formatter gives them.
    struct Unit {
        const char* name;
        int decimals;
    };
    static constexpr std::array<Unit, 4> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}}};
    double value = static_cast<double>(bytes) / 1000;
    size_t unit = 0;
    // The limit is 999.5 because KB has no decimals and would round up to "1000 KB". 999,500 bytes
    // become 0.9995 MB, shown as "1 MB". TB is the last unit, so larger values just grow there.
    while (unit + 1 < kUnits.size() && value >= 999.5) {
        value /= 1000;
        ++unit;
    }
    QString number = brazil.toString(value, 'f', kUnits[unit].decimals);
    // "1,0 MB" reads "1 MB".
    if (kUnits[unit].decimals > 0) {
        while (number.endsWith('0'))
            number.chop(1);
        if (number.endsWith(brazil.decimalPoint()))
            number.chop(brazil.decimalPoint().size());
    }
    return number + ' ' + QLatin1String(kUnits[unit].name);
}

} // namespace orbel::vistrel
