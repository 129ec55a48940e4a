#pragma once

#include <QString>

// The number texts of the disk tool, in Brazilian digits.
namespace orbel::halvex::ByteFormat {

// The value with exactly that many fraction digits, digits grouped.
QString number(double value, int fractionDigits);
// Decimal units with the precision a glance needs: "512 MB", "12,3 GB", "245 GB", "1,23 TB".
QString compact(qint64 bytes);
// A file-size text in megabytes, gigabytes or terabytes: "245,10 GB".
QString detailed(qint64 bytes);
// A fraction as a whole percentage: 0.043 gives "4%".
QString percent(double fraction);

} // namespace orbel::halvex::ByteFormat
