/*
 * Turns byte counts and fractions into texts with Portuguese (Brazil) digits; both size formats
 * pick a decimal unit and hand the scaled value to one shared formatter.
 */
#include "ByteFormat.h"

#include <QLocale>

namespace orbel::halvex::ByteFormat {

namespace {
const QLocale& brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}
} // namespace

QString number(double value, int fractionDigits) {
    return brazil().toString(value, 'f', fractionDigits);
}

QString compact(qint64 bytes) {
    const double gb = double(bytes) / 1e9;
    // The tests use the unrounded value, largest unit first: 12 340 000 000 bytes is 12.34, passes
    // only the last one and gives "12,3 GB".
    if (gb >= 1000)
        return number(gb / 1000, 2) + " TB";
    if (gb >= 100)
        return number(gb, 0) + " GB";
    if (gb >= 1)
        return number(gb, 1) + " GB";
    return number(double(bytes) / 1e6, 0) + " MB";
}

QString detailed(qint64 bytes) {
    const double value = double(bytes);
    if (value >= 1e12)
        return number(value / 1e12, 2) + " TB";
    if (value >= 1e9)
        return number(value / 1e9, 2) + " GB";
    return number(value / 1e6, 1) + " MB";
}

QString percent(double fraction) {
    return number(fraction * 100, 0) + "%";
}

} // namespace orbel::halvex::ByteFormat
