// What the checker makes of what goes over the bus, well formed or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bit_master.h"
#include "bits_of.h"
#include "protocol_checker.h"
#include "relay_card.h"

namespace {

// The checker and the card listen on one bus while the master drives it, so what the checker
// records includes the card's real acknowledges. The bus is declared first because the other three
// are built on it, and members are destroyed in reverse order.
class Checked : public ::testing::Test {
protected:
    sim::I2cBus bus;
    sim::ProtocolChecker checker{bus};
    sim::RelayCard card{bus};
    BitMaster master{bus};

    // 0x70 is the card's 7-bit address 0x38 shifted left by one, with the low bit 0 for a write.
    void Frame(std::uint8_t data) { master.Frame({0x70, data}); }

    std::string LastViolation() const
    {
        // Gives an empty string when there is no violation, so it can be streamed into a failure
        // message without calling back() on an empty list.
        return checker.RecentViolations().empty() ? "" : checker.RecentViolations().back();
    }
};

TEST_F(Checked, AWellFormedFrameIsRecordedWithItsAcknowledges)
{
    Frame(0xA5);
    ASSERT_EQ(checker.FrameCount(), 1u);
    const sim::CheckedFrame& frame = checker.RecentFrames().back();
    EXPECT_EQ(frame.addressByte, 0x70);
    EXPECT_EQ(frame.data, std::vector<std::uint8_t>{0xA5});
    // There is one entry per byte on the bus, the address included, while `data` leaves the
    // address out. Two acknowledges therefore go with one data byte.
    EXPECT_EQ(frame.acked, (std::vector<bool>{true, true}));
    EXPECT_TRUE(frame.stopped);
    EXPECT_EQ(checker.ViolationCount(), 0u) << LastViolation();
}

TEST_F(Checked, IdlingAndClockingAnIdleBusAreNoFrames)
{
    master.IdleTheBusAndClockIt();
    EXPECT_EQ(checker.FrameCount(), 0u);
    EXPECT_EQ(checker.ViolationCount(), 0u) << LastViolation();
}

TEST_F(Checked, ARepeatedStartEndsAFrameWithoutAStop)
{
    master.TwoFramesJoinedByARepeatedStart(0x70, 0x01, 0x02);
    // An ASSERT, since the lines below index both records and must not run if there are fewer.
    ASSERT_EQ(checker.FrameCount(), 2u);
    EXPECT_FALSE(checker.RecentFrames()[0].stopped);
    EXPECT_TRUE(checker.RecentFrames()[1].stopped);
    EXPECT_EQ(checker.ViolationCount(), 0u) << LastViolation();
}

// What the checker tells whoever records the bus, as words: "S", "Sr", "P",
// "b1" a bit, "B0x70" a byte's eight bits, "A0x70"/"N0x70" it acknowledged
// or not, "V:words". A line moving with nothing decoded is left out.
class EventWords : public i2c::EventSink {
public:
    // The sink adds itself here and takes itself off in its destructor, so the checker must
    // outlive it. In these tests the sink is a local of the test body and the checker a member of
    // the fixture, which is destroyed later.
    explicit EventWords(sim::ProtocolChecker& checker) : checker_(checker) { checker_.AddEventSink(this); }
    ~EventWords() override { checker_.RemoveEventSink(this); }
    void OnI2cEvent(const i2c::Event& event) override
    {
        using Kind = i2c::Event::Kind;
        char hex[8];
        // Done ahead of the switch because the Byte and Acknowledge cases both use the text. A
        // byte value takes four characters and the closing null, which fits the buffer.
        std::snprintf(hex, sizeof hex, "0x%02X", event.value);
        switch (event.kind) {
        case Kind::Start: words.push_back("S"); break;
        case Kind::RepeatedStart: words.push_back("Sr"); break;
        case Kind::Stop: words.push_back("P"); break;
        case Kind::Bit: words.push_back("b" + std::to_string(event.value)); break;
        case Kind::Byte: words.push_back(std::string("B") + hex); break;
        case Kind::Acknowledge: words.push_back((event.acked ? "A" : "N") + std::string(hex)); break;
        case Kind::Violation: words.push_back("V:" + std::string(event.words)); break;
        case Kind::Change: break;
        }
    }
    // The bits of a byte as the decoder tells them, most significant first.
    static std::vector<std::string> BitWords(std::uint8_t value)
    {
        std::vector<std::string> words;
        for (bool bit : BitsOf(value))
            words.push_back(bit ? "b1" : "b0");
        return words;
    }
    std::vector<std::string> words;

private:
    sim::ProtocolChecker& checker_;
};

TEST_F(Checked, TellsItsEventsInTheOrderTheBusWentThem)
{
    EventWords told(checker);
    Frame(0xA5);
    // A start with a stop straight after it makes a second frame with no address, so the run also
    // shows where a violation falls among the other events.
    master.Start();
    master.Stop();

    std::vector<std::string> expected{"S"};
    // Each byte adds ten words: eight bits, the byte's value, then its acknowledge. For 0x70 they
    // are b0 b1 b1 b1 b0 b0 b0 b0, B0x70, A0x70.
    for (const auto& [byte, hex] : {std::pair{0x70, "0x70"}, std::pair{0xA5, "0xA5"}}) {
        const auto bits = EventWords::BitWords(static_cast<std::uint8_t>(byte));
        expected.insert(expected.end(), bits.begin(), bits.end());
        expected.push_back(std::string("B") + hex);
        expected.push_back(std::string("A") + hex);
    }
    // The first "P" closes the good frame. In the second frame the violation is told before the
    // stop that revealed it.
    expected.insert(expected.end(), {"P", "S", "V:stop right after the start: frame 2 has no address byte", "P"});
    EXPECT_EQ(told.words, expected);
}

// A read: the master sends the read address, the card its pins; the master's
// not-acknowledge ends the read as it should, and breaks no rule.
TEST_F(Checked, AReadIsRecordedWithTheBytesTheCardSentAndTheMastersNotAcknowledge)
{
    // Gives the card a value to send back. The sink is attached after this write, so its words
    // cover the read alone, while the checker counts both frames.
    Frame(0xA5);
    EventWords told(checker);
    master.Start();
    master.WriteByte(0x71);
    // True makes the master acknowledge, which asks the card for another byte; false on the next
    // call ends the read, and the card leaves SDA free for the stop.
    master.ReadByte(true);
    master.ReadByte(false);
    master.Stop();

    ASSERT_EQ(checker.FrameCount(), 2u);
    const sim::CheckedFrame& frame = checker.RecentFrames().back();
    EXPECT_EQ(frame.addressByte, 0x71);
    EXPECT_EQ(frame.data, (std::vector<std::uint8_t>{0xA5, 0xA5}));
    // The first acknowledge is the card's, for its read address. The other two are the master's:
    // one asking for more, then the not-acknowledge on the last byte.
    EXPECT_EQ(frame.acked, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(checker.ViolationCount(), 0u) << LastViolation();

    std::vector<std::string> expected{"S"};
    for (const auto& [byte, ack] : {std::pair{0x71, "A0x71"}, std::pair{0xA5, "A0xA5"}, std::pair{0xA5, "N0xA5"}}) {
        const auto bits = EventWords::BitWords(static_cast<std::uint8_t>(byte));
        expected.insert(expected.end(), bits.begin(), bits.end());
        // Swaps the first letter to get the byte's word from its acknowledge word: "N0xA5" becomes
        // "B0xA5".
        expected.push_back(std::string(ack).replace(0, 1, "B"));
        expected.push_back(ack);
    }
    expected.push_back("P");
    EXPECT_EQ(told.words, expected);
}

// The decoder marks what the device sent: the bytes after a read address, never the address itself.
class ReadMarks : public i2c::EventSink {
public:
    explicit ReadMarks(sim::ProtocolChecker& checker) : checker_(checker) { checker_.AddEventSink(this); }
    ~ReadMarks() override { checker_.RemoveEventSink(this); }
    void OnI2cEvent(const i2c::Event& event) override
    {
        // Bits and acknowledges are passed over, so the list has one mark per whole byte.
        if (event.kind == i2c::Event::Kind::Byte)
            marks.push_back(event.read);
    }
    std::vector<bool> marks;  // one per byte

private:
    sim::ProtocolChecker& checker_;
};

TEST_F(Checked, OnlyTheBytesAfterAReadAddressAreMarkedAsRead)
{
    ReadMarks told(checker);
    Frame(0x05);
    master.Start();
    master.WriteByte(0x71);
    master.ReadByte(false);
    master.Stop();
    Frame(0x06);
    // Two marks for the first write, two for the read (its address false, the card's byte true),
    // and two for the last write. The final pair shows that the mark does not carry over into the
    // next frame.
    EXPECT_EQ(told.marks, (std::vector<bool>{false, false, false, true, false, false}));
}

TEST_F(Checked, AReadWhoseLastByteTheMasterAcknowledgedIsAViolation)
{
    master.Start();
    master.WriteByte(0x71);
    master.ReadByte(true);  // the card's power-on 0xFF: its next bit 1 leaves SDA free for the stop
    master.Stop();
    EXPECT_EQ(checker.ViolationCount(), 1u);
    EXPECT_EQ(LastViolation(),
              "stop after a read byte the master acknowledged in frame 1: the last byte of a read is not acknowledged");
}

struct BrokenFrame {
    // Counts clocks, not whole bytes: 8 means that the data bits have gone out but the acknowledge
    // clock has not, so the byte still counts as cut off.
    int bitsOfLastByte;  // of the byte after the address
    bool endWithStop;
    const char* expected;
};

void PrintTo(const BrokenFrame& broken, std::ostream* out)
{
    *out << broken.bitsOfLastByte << " clocks of byte 2, then " << (broken.endWithStop ? "stop" : "repeated start");
}

// Takes its parameter through WithParamInterface because Checked already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class Broken : public Checked, public ::testing::WithParamInterface<BrokenFrame> {};

TEST_P(Broken, AFrameCutOffInsideAByteIsAViolation)
{
    // Another address, so that the card leaves SDA alone after the eighth bit.
    master.Start();
    master.WriteByte(0x72);
    master.Bits(0xFF, GetParam().bitsOfLastByte);
    if (GetParam().endWithStop)
        master.Stop();
    else
        master.RepeatedStart();
    EXPECT_EQ(checker.ViolationCount(), 1u);
    EXPECT_EQ(LastViolation(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cuts, Broken,
                         ::testing::Values(BrokenFrame{1, true, "stop after 1 clocks of byte 2 in frame 1"},
                                           BrokenFrame{7, true, "stop after 7 clocks of byte 2 in frame 1"},
                                           BrokenFrame{8, true, "stop after 8 clocks of byte 2 in frame 1"},
                                           BrokenFrame{3, false,
                                                       "repeated start after 3 clocks of byte 2 in frame 1"}));

TEST_F(Checked, AStartRightBeforeAStopIsAFrameWithoutAnAddress)
{
    master.Start();
    master.Stop();
    // The frame counts although it carried no byte at all.
    EXPECT_EQ(checker.FrameCount(), 1u);
    EXPECT_EQ(LastViolation(), "stop right after the start: frame 1 has no address byte");
}

TEST_F(Checked, HistoryIsBoundedWhileTheCountsGoOn)
{
    // Ten frames more than are kept. Frame i carries the byte i, so after the run the oldest ten,
    // 0 to 9, have dropped out and the front record holds 10. The cast on the last one cuts the
    // number to a byte just as the sending loop does.
    const std::size_t frames = sim::ProtocolChecker::kKeptFrames + 10;
    for (std::size_t i = 0; i < frames; ++i)
        Frame(static_cast<std::uint8_t>(i));
    EXPECT_EQ(checker.FrameCount(), frames);
    ASSERT_EQ(checker.RecentFrames().size(), sim::ProtocolChecker::kKeptFrames);
    EXPECT_EQ(checker.RecentFrames().back().data, std::vector<std::uint8_t>{static_cast<std::uint8_t>(frames - 1)});
    EXPECT_EQ(checker.RecentFrames().front().data, std::vector<std::uint8_t>{10});

    // Each start and stop pair adds exactly one violation, so the count ends five above what the
    // list may hold.
    for (std::size_t i = 0; i < sim::ProtocolChecker::kKeptViolations + 5; ++i) {
        master.Start();
        master.Stop();
    }
    EXPECT_EQ(checker.ViolationCount(), sim::ProtocolChecker::kKeptViolations + 5);
    EXPECT_EQ(checker.RecentViolations().size(), sim::ProtocolChecker::kKeptViolations);

    // Resets the frame numbering along with the counts, which is why the violation made below
    // speaks of frame 1 again.
    checker.Clear();
    EXPECT_EQ(checker.FrameCount(), 0u);
    EXPECT_TRUE(checker.RecentFrames().empty());
    EXPECT_EQ(checker.ViolationCount(), 0u);
    // Its words count the frames from the clearing on.
    master.Start();
    master.Stop();
    EXPECT_EQ(LastViolation(), "stop right after the start: frame 1 has no address byte");
}

}  // namespace
