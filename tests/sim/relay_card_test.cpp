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

    // Returns one acknowledge per byte sent, the address first; true means that SDA was pulled low
    // at that byte's ninth clock.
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
    // Both data bytes are acknowledged and latched in turn, 0x12 and then 0x34, so the second
    // overwrites the first. The frame still counts once.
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
    // Latches a value that differs from the 0x00 sent next. If the card took the foreign frame,
    // its outputs would drop to 0 and its count would reach 2.
    Frame({0x70, 0x05});
    EXPECT_EQ(Frame({GetParam().addressByte, 0x00}), (std::vector<bool>{false, false})) << GetParam().what;
    EXPECT_EQ(card.Outputs(), 0x05);
    EXPECT_EQ(card.FramesReceived(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, CardIgnores,
                         ::testing::Values(ForeignAddress{0x72, "another expander"},
                                           ForeignAddress{0x73, "a read of another expander"},
                                           ForeignAddress{0x38, "the 7-bit address without its shift"},
                                           ForeignAddress{0xF0, "a high bit set"}));

// A read as the chip answers it: its pins, most significant first.
class CardRead : public CardOnBus {
protected:
    // Start, the read address, `bytes` bytes (the last not acknowledged), stop.
    std::vector<std::uint8_t> Read(int bytes, bool* addressAcked = nullptr)
    {
        master.Start();
        // 0x71 is the card's address byte with the low bit set, which asks for a read.
        const bool acked = master.WriteByte(0x71);
        if (addressAcked != nullptr)
            *addressAcked = acked;
        std::vector<std::uint8_t> read;
        // The master acknowledges while another byte is wanted: for three bytes the calls get
        // true, true, false. Ending on false matters, as a card asked for more could hold SDA low
        // and spoil the stop.
        for (int i = 0; i < bytes; ++i)
            read.push_back(master.ReadByte(i + 1 < bytes));
        master.Stop();
        return read;
    }
};

TEST_F(CardRead, AcknowledgesItsReadAddressAndSendsWhatItsOutputsHold)
{
    std::vector<sim::CardFrame> told;
    card.Subscribe([&told](const sim::CardFrame& frame) { told.push_back(frame); });
    // The values cover both ends of the byte and both levels of the last bit. After one that ends
    // in 0 the card has been holding SDA low and must let it go.
    for (const std::uint8_t written : {0x00, 0x05, 0xFF, 0xA5, 0x80, 0x01}) {
        Frame({0x70, written});
        bool acked = false;
        EXPECT_EQ(Read(1, &acked), std::vector<std::uint8_t>{written}) << "written " << int(written);
        EXPECT_TRUE(acked);
        EXPECT_EQ(card.Outputs(), written) << "a read latches nothing";
        EXPECT_TRUE(bus.Levels().sda && bus.Levels().scl) << "the card lets go of SDA for the stop";
        ASSERT_FALSE(told.empty());
        EXPECT_TRUE(told.back().read);
        EXPECT_EQ(told.back().data, std::vector<std::uint8_t>{written});
        EXPECT_EQ(told.back().outputs, written);
    }
    // Each of the six rounds sends one write and one read, and both kinds count.
    EXPECT_EQ(card.FramesReceived(), 12u) << "six writes and six reads";
}

TEST_F(CardRead, PinsHeldLowFromOutsideReadLowAndTheRestReadAsWritten)
{
    struct Case {
        std::uint8_t written, heldLow, reads;
    };
    // A pin reads high if it was written high and is not held: 0x07 with 0x02 held gives 0x05, and
    // 0xFF with 0x81 held gives 0x7E. The last row holds nothing and reads back 0x05, so each call
    // must replace the mask before it.
    const Case cases[] = {{0x07, 0x02, 0x05}, {0xFF, 0x81, 0x7E}, {0x00, 0x01, 0x00}, {0x05, 0x00, 0x05}};
    for (const Case c : cases) {
        card.HoldPinsLow(c.heldLow);
        Frame({0x70, c.written});
        EXPECT_EQ(Read(1), std::vector<std::uint8_t>{c.reads})
            << "written " << int(c.written) << ", held low " << int(c.heldLow);
        EXPECT_EQ(card.Outputs(), c.written) << "what it latched is what was written";
    }
}

TEST_F(CardRead, AMasterAcknowledgeAsksForAnotherByteAndItsNotAcknowledgeEndsTheRead)
{
    Frame({0x70, 0x5A});
    EXPECT_EQ(Read(3), (std::vector<std::uint8_t>{0x5A, 0x5A, 0x5A}));
    // After the read the card is ready for the next frame.
    EXPECT_EQ(Frame({0x70, 0x33}), (std::vector<bool>{true, true}));
    EXPECT_EQ(Read(1), std::vector<std::uint8_t>{0x33});
}

TEST_F(CardOnBus, RelaysOneToThreeAreOutputsZeroToTwo)
{
    // 0x05 is binary 101, so relays 1 and 3 are on and 2 is off. In 0xF8 the low three bits are
    // clear and the five above them set, which must switch no relay on.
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
    // The outputs as they stood when the first frame ended; by now the card has latched 0x02.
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
    // Five zero bits on top of a latched 0x05: had the card taken over a partial byte, its outputs
    // would show it.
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
    // Declared before the first observer, which captures it by reference and so sees the id
    // assigned further down, before a frame is sent.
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

    // The first observer runs for frame 1 alone, as it is taken off before frame 2. The one it
    // added stays subscribed and is there for frame 2, so `late` reaches at least 1.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "unsubscribed before its turn";
    EXPECT_GE(late, 1);
}

}  // namespace
