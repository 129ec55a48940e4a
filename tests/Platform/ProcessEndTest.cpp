// The program's last step: its own quit is done, and the process ends with its status, its output
// written, and no exit handler run (a thread left inside a library would find it torn down).
#include "Platform/Linux/ProcessEnd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace orbel::platform::linuxbackend {
namespace {

TEST(ProcessEndTest, TheProcessEndsWithItsStatusAndItsOutputWithoutRunningExitHandlers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        EXPECT_EXIT(
            {
                // An exit handler, if it ran, would end the process with a status of its own.
                std::atexit([] { std::_Exit(97); });
                static char buffer[256];
                std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
                std::fputs("the last words", stderr);
                endProcess(status);
            },
            ::testing::ExitedWithCode(status), "the last words");
    }
}

} // namespace
} // namespace orbel::platform::linuxbackend
