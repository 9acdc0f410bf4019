// The console's state as the program starts, in a process of its own: no
// fixture has set it, so what is seen here is the program's own start.
#include <gtest/gtest.h>

#include <optional>

#include "i2c.h"
#include "relay_control.h"
#include "scoped_env.h"

namespace {

struct StartValues {
    HANDLE portHandle;
    bool portOpen;
    std::int32_t ackReceived;
    std::uint8_t relayByte;
    std::int32_t counter;
};

// Read before any test runs: the variables are constant-initialised, so
// this sees them as the program has them before its first line.
const StartValues kAtStart{PortHandle, PortOpen, AckReceived, RelayByte, Counter};

TEST(ProgramStart, NothingIsOpenAndEveryValueIsZero)
{
    EXPECT_EQ(kAtStart.portHandle, nullptr);
    EXPECT_FALSE(kAtStart.portOpen);
    EXPECT_EQ(kAtStart.ackReceived, 0);
    EXPECT_EQ(kAtStart.relayByte, 0);
    EXPECT_EQ(kAtStart.counter, 0);
}

// Start-up and shut-down on a port that does not exist, from the program's
// own start values: the handle that never opened is never closed.
TEST(ProgramStart, APortThatDidNotOpenIsNotClosedAtTheEnd)
{
    ScopedEnv missing("COM2", "/nonexistent/ttyUSB9");
    ScopedEnv trace("COM2_TRACE", std::nullopt);
    StartRelayConsole();
    EXPECT_FALSE(PortOpen);
    ShutDownRelayConsole();
    EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE) << "ClosePort ran on the handle that never opened";
}

}  // namespace
