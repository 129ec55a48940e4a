/*
 * Checks that a stored setting becomes a limit between 1 and 500, with 50 for values that are not
 * usable numbers.
 */
#include "clipboard-history/HistoryLimit.h"

#include <gtest/gtest.h>

#include <limits>

namespace orbel::ambrix {
namespace {

// 200.9 is cut to 200 and the text "200" is read as a number, but true gives 50, although QVariant
// itself would convert it to 1.
TEST(HistoryLimit, ReadsNumbersClampedAndNonsenseAsTheDefault) {
    const struct {
        QVariant stored;
        int limit;
    } cases[] = {
        {QVariant(), 50},
        {QVariant(qint64(100)), 100},
        {QVariant(qint64(25)), 25},
        {QVariant(qint64(0)), 1},
        {QVariant(qint64(-7)), 1},
        {QVariant(qint64(100000)), 500},
        {QVariant(std::numeric_limits<qint64>::max()), 500},
        {QVariant(200.9), 200},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), 50},
        {QVariant(QString("200")), 200},
        {QVariant(QString("lots")), 50},
        {QVariant(QString("")), 50},
        {QVariant(true), 50},
        {QVariant(QByteArray("50")), 50},
        {QVariant(QVariantList{10}), 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyLimit(c.stored), c.limit)
            << c.stored.toString().toStdString() << " " << c.stored.typeName();
}

} // namespace
} // namespace orbel::ambrix
