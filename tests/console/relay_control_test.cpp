// The relay console's operations, as the simulated card receives them.
#include <gtest/gtest.h>

#include <vector>

#include "fresh_program.h"
#include "scoped_env.h"

namespace {

// Runs the console's operations in a FreshProgram and compares the frames recorded by the
// simulated bench's checker with what each call should have sent. SetUp must find an open port and
// a bench with a card before a test body starts, since Bench() dereferences its pointer unchecked.
// The console keeps its state in globals such as RelayByte and Counter, so the tests read those
// beside the bus record. The last test does without the fixture because it needs a port that fails
// to open.
class RelayConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PortOpen);
        bench_ = program_.Bench();
        ASSERT_NE(bench_, nullptr);
        ASSERT_NE(bench_->card, nullptr);
    }

    // The data bytes of every frame the card acknowledged, in order.
    std::vector<std::uint8_t> BytesOnTheBus() const
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& frame : bench_->checker.RecentFrames()) {
            EXPECT_EQ(frame.addressByte, RelayCardAddress);
            // One acknowledge for the address byte and one for a single data byte, so a frame of
            // another length fails here.
            EXPECT_EQ(frame.acked, (std::vector<bool>{true, true}));
            bytes.insert(bytes.end(), frame.data.begin(), frame.data.end());
        }
        return bytes;
    }

    sim::SimBench& Bench() { return *bench_; }

private:
    FreshProgram program_{FreshProgram::Level::Console};
    sim::SimBench* bench_ = nullptr;
};

TEST_F(RelayConsole, StartUpLeavesTheBusIdleAndTheRelayByteClear)
{
    EXPECT_EQ(RelayByte, 0);
    EXPECT_EQ(Bench().bus.Levels(), (sim::BusLevels{true, true}));
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
}

TEST_F(RelayConsole, UncheckingClearsOnlyItsBitOnTheNextSend)
{
    SendRelayState(true, true, true);
    SendRelayState(true, false, true);
    // 0x07 has bits 0 to 2 set; unchecking the second relay takes out 0x02, which leaves 0x05.
    EXPECT_EQ(BytesOnTheBus(), (std::vector<std::uint8_t>{0x07, 0x05}));
    EXPECT_EQ(RelayByte, 0x05);
}

TEST_F(RelayConsole, RelayBitsTouchOnlyTheirOwnBit)
{
    RelayByte = 0xF0;  // not reachable from the window; shows the bits above stay put
    SetRelayBit(1);
    EXPECT_EQ(RelayByte, 0xF2);
    ClearRelayBit(1);
    ClearRelayBit(0);
    EXPECT_EQ(RelayByte, 0xF0);
}

TEST_F(RelayConsole, CountingRunsFrom0To254ThenStartsAgain)
{
    std::vector<std::uint8_t> expected;
    for (int value = 0; value <= 254; ++value)
        expected.push_back(static_cast<std::uint8_t>(value));
    // The first 255 steps send 0 to 254, and the two extra ones send 0 and 1, which leaves Counter
    // at 2.
    expected.push_back(0);
    expected.push_back(1);

    for (std::size_t step = 0; step < expected.size(); ++step)
        SendCountingStep();

    EXPECT_EQ(BytesOnTheBus(), expected) << "255 is never sent";
    EXPECT_EQ(Counter, 2);
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
}

TEST_F(RelayConsole, ShutDownClosesThePort)
{
    ShutDownRelayConsole();
    EXPECT_EQ(PortHandle, nullptr);
}

TEST(RelayConsoleWithoutPort, StillRunsAndNeverClosesWhatDidNotOpen)
{
    FreshProgram program(FreshProgram::Level::Nothing, "/nonexistent/ttyUSB9");

    StartRelayConsole();
    EXPECT_FALSE(PortOpen);
    EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);

    SendRelayState(true, false, true);
    SendCountingStep();
    EXPECT_EQ(RelayByte, 0x05);
    EXPECT_EQ(Counter, 1);
    EXPECT_EQ(AckReceived, 0);

    ShutDownRelayConsole();
    EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE) << "ClosePort was not called";
}

}  // namespace
