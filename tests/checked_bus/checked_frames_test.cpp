// The checked frames as the port and the bus see them: the write frame is the
// bus master's own, call for call and wait for wait; the read frame is what a
// receiver needs; a vanished adapter ends a frame with AdapterStopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bus_delay_tracer.h"
#include "checked_frames.h"
#include "fresh_program.h"
#include "i2c.h"
#include "line_calls.h"
#include "recording_port.h"

namespace {

// A recording port whose list of calls holds the waits too:
// D = DTR (SDA), C = RTS (SCL), R = a CTS read, W = one BusDelay.
struct TracedPort : RecordingPort {
    explicit TracedPort(DWORD cts) { Backend().modemStatus = cts; }
    BusDelaysInto delays{calls};
};

constexpr DWORD kCtsLow = 0;  // every sample reads SDA low: acknowledged, bits 0
constexpr DWORD kCtsHigh = MS_CTS_ON;

struct PinCase {
    std::uint8_t data;
    DWORD cts;
};

void PrintTo(const PinCase& pin, std::ostream* out)
{
    char name[40];
    std::snprintf(name, sizeof name, "0x%02X, CTS %s", pin.data, pin.cts ? "on" : "off");
    *out << name;
}

class PinnedToTheBusMaster : public ::testing::TestWithParam<PinCase> {};

TEST_P(PinnedToTheBusMaster, TheWriteFrameMakesTheBusMastersCallsAndWaitsInItsOrder)
{
    const PinCase pin = GetParam();
    std::vector<std::string> master;
    {
        TracedPort port(pin.cts);
        I2CStart();
        I2CWriteByte(0x70);
        I2CWriteByte(pin.data);
        I2CStop();
        master = port.calls;
    }
    TracedPort port(pin.cts);
    const WriteOutcome outcome = WriteFrame(0x70, pin.data);
    EXPECT_EQ(port.calls, master);
    EXPECT_EQ(outcome.addressAcked, pin.cts == kCtsLow);
    EXPECT_EQ(outcome.dataAcked, pin.cts == kCtsLow);
}

TEST_P(PinnedToTheBusMaster, TheAddressOnlyFrameMakesTheBusMastersCallsAndWaitsInItsOrder)
{
    const PinCase pin = GetParam();
    std::vector<std::string> master;
    {
        TracedPort port(pin.cts);
        I2CStart();
        I2CWriteByte(pin.data);
        I2CStop();
        master = port.calls;
    }
    TracedPort port(pin.cts);
    EXPECT_EQ(AddressAnswers(pin.data), pin.cts == kCtsLow);
    EXPECT_EQ(port.calls, master);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PinnedToTheBusMaster,
                         ::testing::Values(PinCase{0x00, kCtsLow}, PinCase{0xFF, kCtsLow}, PinCase{0x05, kCtsLow},
                                           PinCase{0xA5, kCtsHigh}, PinCase{0x5A, kCtsHigh}));

// Each byte's acknowledge is told apart: the card may take its address and
// then refuse the byte, or the other way round on a noisy bus.
TEST(WriteOutcome, SaysWhichByteWasAcknowledged)
{
    struct Case {
        DWORD addressCts, dataCts;
        bool addressAcked, dataAcked;
    };
    for (const Case c : {Case{kCtsLow, kCtsHigh, true, false}, Case{kCtsHigh, kCtsLow, false, true}}) {
        RecordingPort port;
        port.Backend().modemStatusScript = {c.addressCts, c.dataCts};
        const WriteOutcome outcome = WriteFrame(0x70, 0x05);
        EXPECT_EQ(outcome.addressAcked, c.addressAcked);
        EXPECT_EQ(outcome.dataAcked, c.dataAcked);
    }
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The read frame from the timing diagram: the master clocks, the receiver's
// side of SDA is read at each high clock, the ninth clock of the data byte is
// the master's not-acknowledge (SDA released).
std::string ReadAddressSteps()
{
    std::string steps = "W D0 W C0 ";  // start
    for (int bit = 7; bit >= 0; --bit)
        steps += std::string("W ") + ((0x71 >> bit) & 1 ? "D1" : "D0") + " W C1 W C0 ";
    return steps + "W C0 D1 W C1 W R W C0 ";  // the card's acknowledge
}
std::string StopSteps()
{
    return "W C0 D0 W C1 W D1";
}

TEST(ReadFrameSteps, AreStartAddressEightSampledClocksNotAcknowledgeAndStop)
{
    TracedPort port(kCtsLow);
    const ReadOutcome outcome = ReadFrame(0x71);
    std::string expected = ReadAddressSteps();
    for (int bit = 0; bit < 8; ++bit)
        expected += "W C1 W R W C0 ";
    expected += "W D1 W C1 W C0 " + StopSteps();
    EXPECT_EQ(port.calls, Words(expected));
    EXPECT_TRUE(outcome.addressAcked);
    EXPECT_EQ(outcome.data, 0x00);
    EXPECT_TRUE(port.Backend().dtr && port.Backend().rts) << "the stop leaves the bus idle";
}

TEST(ReadFrameSteps, StopRightAfterAReadAddressNobodyAcknowledges)
{
    TracedPort port(kCtsHigh);
    const ReadOutcome outcome = ReadFrame(0x71);
    EXPECT_EQ(port.calls, Words(ReadAddressSteps() + StopSteps()));
    EXPECT_FALSE(outcome.addressAcked);
    EXPECT_EQ(outcome.data, 0xFF);
}

// The frames on the simulated card, COM2 opened as the relay program opens it.
class FramesOnTheCard : public ::testing::Test {
protected:
    explicit FramesOnTheCard(std::string setting = "sim") : fresh_(FreshProgram::Level::Nothing, std::move(setting)) {}
    void SetUp() override
    {
        ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
        I2CIdle();
        ForgetLineCallsWorked();
    }
    void TearDown() override { ClosePort(); }
    sim::SimBench& Bench() { return *fresh_.Bench(); }

private:
    FreshProgram fresh_;
};

TEST_F(FramesOnTheCard, WhatIsWrittenIsReadBackAndLatchedOnce)
{
    for (const std::uint8_t data : {0x00, 0x05, 0xFF, 0x80, 0x01, 0xA5}) {
        const WriteOutcome written = WriteFrame(0x70, data);
        EXPECT_TRUE(written.addressAcked && written.dataAcked) << int(data);
        const ReadOutcome read = ReadFrame(0x71);
        EXPECT_TRUE(read.addressAcked) << int(data);
        EXPECT_EQ(read.data, data);
        EXPECT_EQ(Bench().card->Outputs(), data);
    }
    EXPECT_EQ(Bench().checker.ViolationCount(), 0u);
}

TEST_F(FramesOnTheCard, TheSlowClockReadsTheSameAndAnotherAddressIsNotAcknowledged)
{
    const BusClock slow{std::chrono::microseconds(50)};
    WriteFrame(0x70, 0x3C, slow);
    EXPECT_EQ(ReadFrame(0x71, slow).data, 0x3C);
    const ReadOutcome elsewhere = ReadFrame(0x73);
    EXPECT_FALSE(elsewhere.addressAcked);
    EXPECT_EQ(elsewhere.data, 0xFF);
    const WriteOutcome written = WriteFrame(0x72, 0x00);
    EXPECT_FALSE(written.addressAcked || written.dataAcked);
    EXPECT_EQ(Bench().card->Outputs(), 0x3C) << "a frame to another address latches nothing";
}

class FramesOnPinsHeldLow : public FramesOnTheCard {
protected:
    FramesOnPinsHeldLow() : FramesOnTheCard("sim:pins-low=0x02") {}
};

TEST_F(FramesOnPinsHeldLow, AReadShowsThePinsHeldLowWhateverWasWritten)
{
    EXPECT_TRUE(WriteFrame(0x70, 0x07).dataAcked);
    EXPECT_EQ(ReadFrame(0x71).data, 0x05);
    EXPECT_EQ(Bench().card->Outputs(), 0x07);
}

// The adapter vanishes at each line call of a write and a read frame in turn.
TEST(FramesOnAVanishingAdapter, EndWithAdapterStoppedWhereverItVanishes)
{
    // Open (SetCommState and the rest) and idle come first; then 64 calls a
    // write frame and 47 a read frame.
    for (int at = 1; at <= 111; at += 5) {
        FreshProgram fresh(FreshProgram::Level::Nothing, "sim:fail-from=" + std::to_string(8 + at));
        ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
        I2CIdle();
        ForgetLineCallsWorked();
        EXPECT_THROW(
            {
                WriteFrame(0x70, 0x05);
                ReadFrame(0x71);
            },
            AdapterStopped)
            << "vanishing at call " << at;
        ClosePort();
    }
}

}  // namespace
