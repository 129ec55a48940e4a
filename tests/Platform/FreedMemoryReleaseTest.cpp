#include "Platform/Linux/LinuxApplication.h"
#include "Platform/Linux/LinuxOwnWindows.h"
#include "Platform/Sim/SimLog.h"
#include "tests/support/HeapTrims.h"
#include "tests/support/WaitFor.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <sched.h>

namespace orbel::platform::linuxbackend {
namespace {

// The trim takes every arena's lock in turn, an idle-priority thread's among them, which that
// thread may hold while it waits for a processor: the main thread asks, a normal thread waits.
TEST(FreedMemoryReleaseTest, TheHeapIsTrimmedOffTheMainThreadAtNormalPriority) {
    LinuxApplication application(std::make_shared<LinuxOwnWindows>(), std::make_shared<sim::SimLog>(),
                                 "br.com.tavrin.orbel.test", QDBusConnection("orbel-no-bus"));
    const std::size_t before = test::heapTrims().size();
    application.releaseFreedMemory();
    ASSERT_TRUE(test::waitFor([&] { return test::heapTrims().size() > before; })) << "the heap was trimmed";
    const test::HeapTrim trim = test::heapTrims().at(before);
    EXPECT_FALSE(trim.onMainThread);
    EXPECT_EQ(trim.policy, SCHED_OTHER);
}

} // namespace
} // namespace orbel::platform::linuxbackend
