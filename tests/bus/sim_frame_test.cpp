// Frames from the bus master, as the simulated card and the bus checker see them.
#include <gtest/gtest.h>

#include "bus_fixture.h"

namespace {

// Sends frames through the bus driver and checks them at both ends: the checker's record of the
// lines, and the outputs the simulated card latched. The fixture clears the checker after opening,
// so frame counts start at zero in each test. FrameOnCard adds the data byte as a parameter, and
// EmptyBus sends the same kind of frame with no card there.
class FrameOnCard : public SimulatedBus, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(FrameOnCard, IsDecodedAcknowledgedAndLatched)
{
    const std::uint8_t data = GetParam();
    SendCardFrame(data);

    ASSERT_EQ(Bench().checker.FrameCount(), 1u);
    const sim::CheckedFrame& frame = Bench().checker.RecentFrames().back();
    EXPECT_EQ(frame.addressByte, 0x70);
    EXPECT_EQ(frame.data, std::vector<std::uint8_t>{data});
    // One entry per byte, the address byte first.
    EXPECT_EQ(frame.acked, (std::vector<bool>{true, true}));
    EXPECT_TRUE(frame.stopped);
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
    EXPECT_EQ(AckReceived, 1);
    EXPECT_EQ(Bench().card->Outputs(), data);
}

INSTANTIATE_TEST_SUITE_P(DataBytes, FrameOnCard, ::testing::Values(0x00, 0xFF, 0x05, 0xA5));

TEST_F(SimulatedBus, TwoFramesInARowDecodeAsTwo)
{
    SendCardFrame(0x01);
    SendCardFrame(0x02);

    ASSERT_EQ(Bench().checker.FrameCount(), 2u);
    EXPECT_EQ(Bench().checker.RecentFrames()[0].data, std::vector<std::uint8_t>{0x01});
    EXPECT_EQ(Bench().checker.RecentFrames()[1].data, std::vector<std::uint8_t>{0x02});
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
    EXPECT_EQ(Bench().card->Outputs(), 0x02);
}

TEST_F(SimulatedBus, OtherAddressIsNotAcknowledgedAndLeavesTheOutputs)
{
    SendCardFrame(0x05);
    I2CStart();
    I2CWriteByte(0x72);
    // Has to be checked before the data byte goes out, because each I2CWriteByte overwrites
    // AckReceived.
    EXPECT_EQ(AckReceived, 0);
    // Differs from the 0x05 already latched, so a card that wrongly took this byte would show it.
    I2CWriteByte(0x00);
    I2CStop();
    EXPECT_EQ(Bench().card->Outputs(), 0x05);
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
}

TEST_F(EmptyBus, NothingAcknowledgesYetTheFrameGoesOutWhole)
{
    SendCardFrame(0x05);

    EXPECT_EQ(AckReceived, 0);
    ASSERT_EQ(Bench().checker.FrameCount(), 1u);
    const sim::CheckedFrame& frame = Bench().checker.RecentFrames().back();
    EXPECT_EQ(frame.addressByte, 0x70);
    EXPECT_EQ(frame.data, std::vector<std::uint8_t>{0x05}) << "the data byte still goes out";
    EXPECT_EQ(frame.acked, (std::vector<bool>{false, false}));
    EXPECT_TRUE(frame.stopped) << "and so does the stop";
    EXPECT_EQ(Bench().card, nullptr);
}

}  // namespace
