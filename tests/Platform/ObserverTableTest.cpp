/*
 * Checks which observers a table calls, and in what order, when some are released between or
 * during notifications. The callbacks append to one vector, so its contents show both the order
 * and the calls that did not happen.
 */
#include "Platform/Shared/ObserverTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace orbel::platform {
namespace {

using Table = ObserverTable<void(int, const QString&)>;

TEST(ObserverTableTest, EveryObserverHearsEveryArgumentInTheOrderItWasAdded) {
    Table table;
    std::vector<QString> heard;
    Handle first =
        table.add([&](int n, const QString& s) { heard.push_back("1:" + QString::number(n) + s); });
    Handle second =
        table.add([&](int n, const QString& s) { heard.push_back("2:" + QString::number(n) + s); });
    table.notify(7, "a");
    second.release();
    table.notify(8, "b");
    EXPECT_EQ(heard, (std::vector<QString>{"1:7a", "2:7a", "1:8b"}));
    EXPECT_EQ(table.size(), 1u);
}

TEST(ObserverTableTest, ObserversRemovedDuringANotificationAreNotCalled) {
    Table table;
    std::vector<QString> heard;
    // Optional, because the first callback names handles that exist only once add() has returned;
    // both are filled before the first notify().
    std::optional<Handle> self, later;
    self = table.add([&](int n, const QString&) {
        heard.push_back("self " + QString::number(n));
        self->release(); // removes itself while running
        later->release();
    });
    later = table.add([&](int n, const QString&) { heard.push_back("later " + QString::number(n)); });
    Handle kept = table.add([&](int n, const QString&) { heard.push_back("kept " + QString::number(n)); });
    // The observer "later" was in the table when this round began, yet is skipped; "kept" is still
    // reached.
    table.notify(1, {});
    table.notify(2, {});
    EXPECT_EQ(heard, (std::vector<QString>{"self 1", "kept 1", "kept 2"}));
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
} // namespace orbel::platform
