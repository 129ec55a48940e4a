/*
 * Checks byteCountText against a table of sizes: decimal units that step by 1000, rounded figures
 * and a comma before the decimals.
 */
#include "VistrelKit/EditorViews/ByteCountText.h"

#include <gtest/gtest.h>

namespace orbel::vistrel {
namespace {

TEST(ByteCountTextTest, WritesDecimalUnitsWithBrazilianDigits) {
    // 999'400 rounds to 999 and stays in KB; 999'600 would round to 1000 KB, so it moves up to 1
    // MB.
    const std::vector<std::pair<qint64, QString>> cases{
        {1, "1 byte"},         {850, "850 bytes"},    {1'000, "1 KB"},
        {312'400, "312 KB"},   {999'400, "999 KB"},   {999'600, "1 MB"},
        {1'400'000, "1,4 MB"}, {12'000'000, "12 MB"}, {2'050'000'000, "2,05 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(byteCountText(bytes), text) << bytes;
}

} // namespace
} // namespace orbel::vistrel
