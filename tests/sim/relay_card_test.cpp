// The relay card as a device on the bus: what it acknowledges, latches and tells.
#include <gtest/gtest.h>

#include <vector>

#include "bit_master.h"
#include "relay_card.h"

namespace {

class CardOnBus : public ::testing::Test {
protected:
    sim::I2cBus bus;
    sim::RelayCard card{bus};
    BitMaster master{bus};

    std::vector<bool> Frame(const std::vector<std::uint8_t>& bytes) { return master.Frame(bytes); }
};

TEST_F(CardOnBus, PowersOnWithEveryOutputHigh)
{
    EXPECT_EQ(card.Outputs(), 0xFF);
    EXPECT_EQ(card.FramesReceived(), 0u);
}

TEST_F(CardOnBus, AcknowledgesItsAddressAndLatchesEachDataByte)
{
    EXPECT_EQ(Frame({0x70, 0x05}), (std::vector<bool>{true, true}));
    EXPECT_EQ(card.Outputs(), 0x05);
    EXPECT_EQ(Frame({0x70, 0x12, 0x34}), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(card.Outputs(), 0x34) << "the last byte of a frame stays";
    EXPECT_EQ(card.FramesReceived(), 2u);
    EXPECT_TRUE(bus.Levels().sda && bus.Levels().scl) << "the card lets go of SDA after each acknowledge";
}

struct ForeignAddress {
    std::uint8_t addressByte;
    const char* what;
};

void PrintTo(const ForeignAddress& foreign, std::ostream* out)
{
    *out << "0x" << std::hex << std::uppercase << int(foreign.addressByte) << std::dec << std::nouppercase << " ("
         << foreign.what << ")";
}

class CardIgnores : public CardOnBus, public ::testing::WithParamInterface<ForeignAddress> {};

TEST_P(CardIgnores, FramesNotWrittenToIt)
{
    Frame({0x70, 0x05});
    EXPECT_EQ(Frame({GetParam().addressByte, 0x00}), (std::vector<bool>{false, false})) << GetParam().what;
    EXPECT_EQ(card.Outputs(), 0x05);
    EXPECT_EQ(card.FramesReceived(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, CardIgnores,
                         ::testing::Values(ForeignAddress{0x72, "another expander"},
                                           ForeignAddress{0x71, "a read of the card, which it does not serve"},
                                           ForeignAddress{0x38, "the 7-bit address without its shift"},
                                           ForeignAddress{0xF0, "a high bit set"}));

TEST_F(CardOnBus, RelaysOneToThreeAreOutputsZeroToTwo)
{
    Frame({0x70, 0x05});
    EXPECT_TRUE(card.RelayOn(1));
    EXPECT_FALSE(card.RelayOn(2));
    EXPECT_TRUE(card.RelayOn(3));
    Frame({0x70, 0xF8});
    for (int relay : {1, 2, 3})
        EXPECT_FALSE(card.RelayOn(relay)) << relay;
    for (int relay : {0, 4, -1})
        EXPECT_FALSE(card.RelayOn(relay)) << "no relay " << relay;
}

TEST_F(CardOnBus, ARepeatedStartEndsTheFrameBeforeIt)
{
    std::vector<sim::CardFrame> told;
    card.Subscribe([&](const sim::CardFrame& frame) { told.push_back(frame); });

    master.TwoFramesJoinedByARepeatedStart(0x70, 0x01, 0x02);

    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].data, std::vector<std::uint8_t>{0x01});
    EXPECT_EQ(told[0].outputs, 0x01);
    EXPECT_EQ(told[1].data, std::vector<std::uint8_t>{0x02});
}

TEST_F(CardOnBus, AnAddressOnlyFrameIsAFrameThatLatchesNothing)
{
    EXPECT_EQ(Frame({0x70}), std::vector<bool>{true});
    EXPECT_EQ(card.Outputs(), 0xFF);
    EXPECT_EQ(card.FramesReceived(), 1u);
}

TEST_F(CardOnBus, AHalfByteCutOffByAStopLatchesNothing)
{
    Frame({0x70, 0x05});
    master.Start();
    master.WriteByte(0x70);
    master.Bits(0x00, 5);
    master.Stop();
    EXPECT_EQ(card.Outputs(), 0x05);
    EXPECT_TRUE(bus.Levels().sda && bus.Levels().scl);
}

TEST_F(CardOnBus, ObserversMayComeAndGoWhileTheyAreTold)
{
    int first = 0;
    int second = 0;
    int late = 0;
    int secondId = 0;
    const int firstId = card.Subscribe([&](const sim::CardFrame&) {
        ++first;
        card.Unsubscribe(secondId);  // one that is still to be told
        card.Subscribe([&](const sim::CardFrame&) { ++late; });
    });
    secondId = card.Subscribe([&](const sim::CardFrame&) { ++second; });

    Frame({0x70, 0x01});
    card.Unsubscribe(firstId);
    Frame({0x70, 0x02});

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "unsubscribed before its turn";
    EXPECT_GE(late, 1);
}

}  // namespace
