#include "Platform/Linux/TerminalProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace orbel::platform::linuxbackend {
namespace {

// A terminal is told by the pseudo-terminal master it holds, as this process does once it opens one.
TEST(TerminalProcessTest, AProcessRunsATerminalWhileItHoldsAPseudoTerminalMaster) {
    const qint64 self = getpid();
    ASSERT_FALSE(runsTerminal(self)) << "the test itself runs inside a terminal emulator";
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    EXPECT_TRUE(runsTerminal(self));
    close(master);
    EXPECT_FALSE(runsTerminal(self));
    EXPECT_FALSE(runsTerminal(0));
}

} // namespace
} // namespace orbel::platform::linuxbackend
