// The strip's model on a bus driven bit by bit: the items it decodes, the
// levels it keeps, the checker's verdicts, and one frame replacing the last.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bit_master.h"
#include "bits_of.h"
#include "frame_strip.h"
#include "protocol_checker.h"
#include "relay_card.h"
#include "row_name.h"

namespace {

using Kind = StripItem::Kind;

std::vector<std::string> Labels(const StripFrame& frame)
{
    std::vector<std::string> labels;
    for (const StripItem& item : frame.items)
        labels.push_back(item.Label());
    return labels;
}

// What a decoder shows of one byte: its bits, most significant first, then its value.
std::vector<std::string> ByteLabels(std::uint8_t byte)
{
    std::vector<std::string> labels;
    for (bool bit : BitsOf(byte))
        labels.push_back(bit ? "1" : "0");
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", byte);
    labels.push_back(value);
    return labels;
}

// S, the card's address 0x38 bit by bit and as a value, W, the acknowledge,
// the data byte, its acknowledge, P.
std::vector<std::string> FrameLabels(std::uint8_t data, const char* addressAck, const char* dataAck)
{
    std::vector<std::string> labels{"S", "0", "1", "1", "1", "0", "0", "0", "0x38", "W", addressAck};
    for (const std::string& label : ByteLabels(data))
        labels.push_back(label);
    labels.push_back(dataAck);
    labels.push_back("P");
    return labels;
}

// Items in the order they were decoded, no matter of which kind.
std::vector<const StripItem*> OfKinds(const StripFrame& frame, std::initializer_list<Kind> kinds)
{
    std::vector<const StripItem*> found;
    for (const StripItem& item : frame.items)
        if (std::find(kinds.begin(), kinds.end(), item.kind) != kinds.end())
            found.push_back(&item);
    return found;
}

// A bench as the program has it: the checker first, then the card (unless
// the bus is empty), then the strip.
class Strip : public ::testing::Test {
protected:
    explicit Strip(bool withCard = true)
        : card(withCard ? std::make_unique<sim::RelayCard>(bus) : nullptr), strip(checker)
    {
        strip.Subscribe([this](const StripFrame& frame) { told.push_back(Labels(frame)); });
    }

    void Frame(std::uint8_t data, std::uint8_t addressByte = sim::RelayCard::kAddressByte)
    {
        master.Frame({addressByte, data});
    }

    // Each clock as the bus had it: SDA held the bit while SCL was high
    // (the step before the clock's fall), and SCL fell at the item's end.
    void ExpectEveryClockOnTheTraces(const StripFrame& frame) const
    {
        for (const StripItem* clock :
             OfKinds(frame, {Kind::AddressBit, Kind::ReadWrite, Kind::DataBit, Kind::Ack, Kind::Nack, Kind::ReadEnd})) {
            ASSERT_GE(clock->end, 1u);
            ASSERT_LT(clock->end, frame.steps.size());
            const sim::BusLevels high = frame.steps[clock->end - 1];
            EXPECT_TRUE(high.scl) << clock->Label() << " at " << clock->end;
            EXPECT_EQ(high.sda, clock->value != 0) << clock->Label() << " at " << clock->end;
            EXPECT_FALSE(frame.steps[clock->end].scl) << clock->Label() << " at " << clock->end;
        }
    }

    sim::I2cBus bus;
    sim::ProtocolChecker checker{bus};
    std::unique_ptr<sim::RelayCard> card;
    FrameStrip strip;
    BitMaster master{bus};
    std::vector<std::vector<std::string>> told;  // the labels of each frame the strip announced
};

class EmptyBusStrip : public Strip {
protected:
    EmptyBusStrip() : Strip(false) {}
};

TEST_F(Strip, BeforeAnyFrameThereIsNothingToDraw)
{
    // Setting up and letting go of an idle bus is no frame.
    master.IdleTheBusAndClockIt();
    EXPECT_TRUE(strip.LastFrame().steps.empty());
    EXPECT_TRUE(strip.LastFrame().items.empty());
    EXPECT_EQ(strip.FramesSeen(), 0u);
    EXPECT_TRUE(told.empty());
}

struct ByteCase {
    std::uint8_t data;
    const char* name;
};

void PrintTo(const ByteCase& c, std::ostream* out)
{
    *out << c.name;
}

class StripOfAByte : public Strip, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(StripOfAByte, ShowsStartAddressDataAcknowledgesAndStopOverTheirLevels)
{
    const std::uint8_t data = GetParam().data;
    Frame(data);

    const StripFrame& frame = strip.LastFrame();
    EXPECT_EQ(Labels(frame), FrameLabels(data, "A", "A"));
    EXPECT_FALSE(frame.flagged);
    EXPECT_TRUE(frame.verdicts.empty());
    EXPECT_FALSE(frame.cut);
    EXPECT_EQ(told.size(), 1u);

    // Idle before the start and after the stop; S is SDA falling under a high
    // clock, P SDA rising under it.
    ASSERT_GE(frame.steps.size(), 3u);
    EXPECT_EQ(frame.steps.front(), (sim::BusLevels{true, true}));
    EXPECT_EQ(frame.steps.back(), (sim::BusLevels{true, true}));
    const StripItem& start = frame.items.front();
    const StripItem& stop = frame.items.back();
    EXPECT_EQ(start.begin, 1u);
    EXPECT_EQ(frame.steps[start.begin], (sim::BusLevels{false, true}));
    EXPECT_EQ(stop.begin, frame.steps.size() - 1);
    EXPECT_EQ(frame.steps[stop.begin - 1], (sim::BusLevels{false, true}));
    ExpectEveryClockOnTheTraces(frame);

    // The bits of the byte tile the span of its value.
    const auto bits = OfKinds(frame, {Kind::DataBit});
    const auto value = OfKinds(frame, {Kind::Data});
    ASSERT_EQ(bits.size(), 8u);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0]->value, data);
    EXPECT_EQ(value[0]->begin, bits.front()->begin);
    EXPECT_EQ(value[0]->end, bits.back()->end);
    for (std::size_t i = 1; i < bits.size(); ++i)
        EXPECT_EQ(bits[i]->begin, bits[i - 1]->end);
}

INSTANTIATE_TEST_SUITE_P(DataBytes, StripOfAByte,
                         ::testing::Values(ByteCase{0x05, "Relays1And3"}, ByteCase{0x00, "AllLow"},
                                           ByteCase{0xFF, "AllHigh"}),
                         RowName<ByteCase>);

TEST_F(EmptyBusStrip, NothingAcknowledgesSoBothAcknowledgeClocksShowN)
{
    Frame(0x05);

    const StripFrame& frame = strip.LastFrame();
    EXPECT_EQ(Labels(frame), FrameLabels(0x05, "N", "N"));
    // N: SDA stayed high at the acknowledge clock, nobody pulled it.
    const auto acks = OfKinds(frame, {Kind::Ack, Kind::Nack});
    ASSERT_EQ(acks.size(), 2u);
    for (const StripItem* ack : acks)
        EXPECT_TRUE(frame.steps[ack->end - 1].sda);
    ExpectEveryClockOnTheTraces(frame);
    // Nobody answering breaks no rule of the bus: the checker has no words for it.
    EXPECT_FALSE(frame.flagged);
}

TEST_F(Strip, AnotherAddressIsNotAcknowledgedByTheCard)
{
    Frame(0x05, 0x72);
    EXPECT_EQ(Labels(strip.LastFrame()),
              (std::vector<std::string>{"S", "0", "1", "1", "1", "0", "0", "1", "0x39", "W", "N",
                                        "0", "0", "0", "0", "0", "1", "0", "1", "0x05", "N", "P"}));
}

// A read of the card: the address with R, the card's acknowledge, the byte it
// sent, and the master's not-acknowledge as the read's normal end.
TEST_F(Strip, AReadShowsTheByteTheCardSentAndEndsWithTheMastersNotAcknowledge)
{
    Frame(0x05);
    master.Start();
    master.WriteByte(0x71);
    master.ReadByte(false);
    master.Stop();

    const StripFrame& frame = strip.LastFrame();
    std::vector<std::string> labels{"S", "0", "1", "1", "1", "0", "0", "0", "0x38", "R", "A"};
    for (const std::string& label : ByteLabels(0x05))
        labels.push_back(label);
    labels.insert(labels.end(), {"N", "P"});
    EXPECT_EQ(Labels(frame), labels);
    const auto ends = OfKinds(frame, {Kind::ReadEnd, Kind::Nack});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]->kind, Kind::ReadEnd) << "the master's not-acknowledge is no missing answer";
    EXPECT_FALSE(frame.flagged);
    EXPECT_TRUE(frame.verdicts.empty());
    ExpectEveryClockOnTheTraces(frame);
}

struct BrokenCase {
    const char* name;
    int dataBits;  // of the byte after the address; -1: no address byte at all
    std::vector<std::string> labels;
    const char* verdict;  // the checker's words
};

void PrintTo(const BrokenCase& c, std::ostream* out)
{
    *out << c.name;
}

class BrokenFrameStrip : public Strip, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFrameStrip, IsFlaggedWithTheCheckersWords)
{
    const BrokenCase& broken = GetParam();
    master.Start();
    if (broken.dataBits >= 0) {
        master.WriteByte(0x70);
        master.Bits(0x05, broken.dataBits);
    }
    master.Stop();

    ASSERT_EQ(checker.ViolationCount(), 1u);
    const StripFrame& frame = strip.LastFrame();
    EXPECT_TRUE(frame.flagged);
    EXPECT_EQ(frame.verdicts, std::vector<std::string>{broken.verdict});
    EXPECT_EQ(frame.verdicts, std::vector<std::string>{checker.RecentViolations().back()});
    EXPECT_EQ(Labels(frame), broken.labels);
    ExpectEveryClockOnTheTraces(frame);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Violations, BrokenFrameStrip,
    ::testing::Values(BrokenCase{"StopInsideTheDataByte", 3,
                                 {"S", "0", "1", "1", "1", "0", "0", "0", "0x38", "W", "A", "0", "0", "0", "P"},
                                 "stop after 3 clocks of byte 2 in frame 1"},
                      BrokenCase{"StopRightAfterTheStart", -1, {"S", "P"},
                                 "stop right after the start: frame 1 has no address byte"}),
    RowName<BrokenCase>);
// clang-format on

// Counts the changes of the bus while it listens.
struct ChangeCounter : sim::BusListener {
    explicit ChangeCounter(sim::I2cBus& listened) : bus(listened) { bus.AddListener(this); }
    ~ChangeCounter() override { bus.RemoveListener(this); }
    void OnBusChange(sim::BusLevels, sim::BusLevels) override { ++changes; }
    sim::I2cBus& bus;
    std::size_t changes = 0;
};

TEST_F(Strip, TheSecondFrameReplacesTheFirst)
{
    Frame(0x05);
    ChangeCounter second(bus);
    Frame(0xA0);

    EXPECT_EQ(strip.FramesSeen(), 2u);
    EXPECT_EQ(Labels(strip.LastFrame()), FrameLabels(0xA0, "A", "A"));
    // Only the second frame's steps: the idle bus before it, then one a change.
    EXPECT_EQ(strip.LastFrame().steps.size(), second.changes + 1);
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{FrameLabels(0x05, "A", "A"), FrameLabels(0xA0, "A", "A")}));
}

TEST_F(Strip, AGoodFrameAfterAFlaggedOneIsNotFlagged)
{
    master.Start();
    master.Stop();
    ASSERT_TRUE(strip.LastFrame().flagged);
    Frame(0x01);
    EXPECT_FALSE(strip.LastFrame().flagged);
    EXPECT_TRUE(strip.LastFrame().verdicts.empty());
    EXPECT_EQ(Labels(strip.LastFrame()), FrameLabels(0x01, "A", "A"));
}

// One frame of a long run, and what each part holds once it has ended.
struct RunFrame {
    const char* what;
    std::function<void(BitMaster&)> send;
    const char* verdict;       // the checker's words on it, on the strip; "" for none
    bool cut;                  // longer than the strip keeps
    bool stoodStill;           // the bus stood still in it: the checker's words come after the strip's frame
    std::uint8_t addressByte;  // the checker's record
    std::vector<std::uint8_t> data;
    std::vector<bool> acked;
};

// Start, the first bytes whole, then `bits` clocks of the next one, and a stop.
std::function<void(BitMaster&)> CutAfter(std::vector<std::uint8_t> whole, int bits)
{
    return [whole, bits](BitMaster& master) {
        master.Start();
        for (std::uint8_t byte : whole)
            master.WriteByte(byte);
        master.Bits(0xFF, bits);
        master.Stop();
    };
}

std::function<void(BitMaster&)> Good(std::uint8_t data)
{
    return [data](BitMaster& master) { master.Frame({0x70, data}); };
}

// Bad and good frames mixed, as a flaky adapter sends them: what is reset at
// each frame (the strip's mark and words, its cut, the checker's record, the
// decoder's byte count and frame number) is right on every one, not only on
// the first after a bad one.
TEST_F(Strip, ALongRunOfBadAndGoodFramesMarksEachAsItIs)
{
    const std::vector<std::uint8_t> longFrame(61, 0x55);
    // clang-format off
    const RunFrame run[] = {
        {"cut in byte 2", CutAfter({0x70}, 3),
         "stop after 3 clocks of byte 2 in frame 1", false, false, 0x70, {}, {true}},
        {"good", Good(0x01), "", false, false, 0x70, {0x01}, {true, true}},
        {"good", Good(0x02), "", false, false, 0x70, {0x02}, {true, true}},
        {"no address", CutAfter({}, 0),
         "stop right after the start: frame 4 has no address byte", false, false, 0, {}, {}},
        {"good", Good(0x03), "", false, false, 0x70, {0x03}, {true, true}},
        {"cut in byte 1", CutAfter({}, 5), "stop after 5 clocks of byte 1 in frame 6", false, false, 0, {}, {}},
        {"longer than kept", [&longFrame](BitMaster& sender) {
             std::vector<std::uint8_t> bytes{0x70};
             bytes.insert(bytes.end(), longFrame.begin(), longFrame.end());
             sender.Frame(bytes);
         }, "", true, false, 0x70, longFrame, std::vector<bool>(62, true)},
        {"good", Good(0x04), "", false, false, 0x70, {0x04}, {true, true}},
        {"stood still in byte 2", [this](BitMaster& sender) {
             sender.Start();
             sender.WriteByte(0x70);
             sender.Bits(0x05, 3);
             strip.BusStoodStill();
             sender.Stop();
         }, "", false, true, 0x70, {}, {true}},
        {"good", Good(0x06), "", false, false, 0x70, {0x06}, {true, true}},
        {"good", Good(0x07), "", false, false, 0x70, {0x07}, {true, true}},
        {"cut in byte 3", CutAfter({0x70, 0x09}, 7),
         "stop after 7 clocks of byte 3 in frame 12", false, false, 0x70, {0x09}, {true, true}},
        {"good", Good(0x05), "", false, false, 0x70, {0x05}, {true, true}},
    };
    // clang-format on
    std::uint64_t violations = 0;
    for (std::size_t i = 0; i < std::size(run); ++i) {
        const RunFrame& sent = run[i];
        const std::string at = "frame " + std::to_string(i + 1) + " (" + sent.what + ")";
        sent.send(master);
        const bool bad = sent.verdict[0] != '\0';
        violations += bad || sent.stoodStill ? 1 : 0;

        const StripFrame& frame = strip.LastFrame();
        EXPECT_EQ(frame.flagged, bad) << at;
        EXPECT_EQ(frame.verdicts, bad ? std::vector<std::string>{sent.verdict} : std::vector<std::string>{}) << at;
        EXPECT_EQ(frame.cut, sent.cut) << at;
        EXPECT_EQ(frame.stopped, sent.stoodStill) << at;
        for (std::size_t step = 1; step < frame.steps.size(); ++step)
            EXPECT_NE(frame.steps[step], frame.steps[step - 1]) << at << ": each step is a change of the bus";
        if (!bad && !sent.cut && !sent.stoodStill) {
            EXPECT_EQ(Labels(frame), FrameLabels(sent.data[0], "A", "A")) << at;
        }
        EXPECT_EQ(strip.FramesSeen(), i + 1) << at;

        ASSERT_EQ(checker.FrameCount(), i + 1) << at;
        const sim::CheckedFrame& record = checker.RecentFrames().back();
        EXPECT_EQ(record.addressByte, sent.addressByte) << at;
        EXPECT_EQ(record.data, sent.data) << at;
        EXPECT_EQ(record.acked, sent.acked) << at;
        EXPECT_TRUE(record.stopped) << at;
        EXPECT_EQ(checker.ViolationCount(), violations) << at;
    }
}

TEST_F(Strip, ARepeatedStartEndsOneFrameAndOpensTheNext)
{
    master.TwoFramesJoinedByARepeatedStart(0x70, 0x01, 0x02);

    std::vector<std::string> first = FrameLabels(0x01, "A", "A");
    first.pop_back();  // no stop: the repeated start ended it
    std::vector<std::string> second = FrameLabels(0x02, "A", "A");
    second.front() = "Sr";
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{first, second}));
    EXPECT_FALSE(strip.LastFrame().flagged);
    EXPECT_EQ(strip.LastFrame().steps.front(), (sim::BusLevels{true, true}));
}

TEST_F(Strip, ALongFrameIsCutWhereTheStripStopsKeepingSteps)
{
    master.Start();
    master.WriteByte(0x70);
    for (int byte = 0; byte < 60; ++byte)
        master.WriteByte(0x55);
    master.Stop();

    const StripFrame& frame = strip.LastFrame();
    EXPECT_TRUE(frame.cut);
    EXPECT_EQ(frame.steps.size(), FrameStrip::kKeptSteps);
    for (const StripItem& item : frame.items)
        EXPECT_LT(item.end, frame.steps.size());
    EXPECT_EQ(frame.items.back().kind, Kind::DataBit);  // no P beyond the kept steps
    EXPECT_EQ(told.size(), 1u);
}

// The adapter vanishes in the data byte: the master stands still there.
TEST_F(Strip, AFrameTheBusStoppedInIsTheLastOneSoFarMarkedAsStopped)
{
    int opened = 0;
    strip.WhenAFrameOpens([&opened] { ++opened; });
    Frame(0x01);
    strip.BusStoodStill();  // between frames: nothing is cut
    EXPECT_FALSE(strip.LastFrame().stopped);
    EXPECT_EQ(strip.FramesSeen(), 1u);

    master.Start();
    master.WriteByte(0x70);
    master.Bits(0x05, 3);
    EXPECT_EQ(opened, 2) << "the second frame is open";
    strip.BusStoodStill();
    strip.BusStoodStill();  // the frame is cut once

    const StripFrame& frame = strip.LastFrame();
    EXPECT_TRUE(frame.stopped);
    EXPECT_EQ(Labels(frame),
              (std::vector<std::string>{"S", "0", "1", "1", "1", "0", "0", "0", "0x38", "W", "A", "0", "0", "0"}));
    ExpectEveryClockOnTheTraces(frame);
    EXPECT_EQ(told.size(), 2u) << "the frame so far is told as a frame that ended";
    EXPECT_EQ(opened, 2);

    Frame(0x02);
    EXPECT_FALSE(strip.LastFrame().stopped);
    EXPECT_EQ(Labels(strip.LastFrame()), FrameLabels(0x02, "A", "A"));
}

TEST_F(Strip, AnObserverThatLeavesIsToldNoMore)
{
    int calls = 0;
    const int subscription = strip.Subscribe([&calls](const StripFrame&) { ++calls; });
    Frame(0x01);
    strip.Unsubscribe(subscription);
    Frame(0x02);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
