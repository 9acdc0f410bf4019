// The exact line calls of the bus master, as the port sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "bits_of.h"
#include "i2c.h"
#include "bus_delay_tracer.h"
#include "bus_timing.h"
#include "card_frame.h"
#include "recording_port.h"

namespace {

// The steps of the bus conditions, written out from the timing diagram:
// D = DTR (SDA), C = RTS (SCL), R = a CTS read, W = one BusDelay.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string IdleSteps()
{
    return "C1 D1 ";
}
std::string StartSteps()
{
    return "W D0 W C0 ";
}
std::string StopSteps()
{
    return "W C0 D0 W C1 W D1 ";
}
std::string ByteSteps(std::uint8_t value)
{
    std::string steps;
    for (bool bit : BitsOf(value))
        steps += std::string("W ") + (bit ? "D1" : "D0") + " W C1 W C0 ";
    return steps + "W C0 D1 W C1 W R W C0 ";
}

std::vector<std::string> FrameSteps(std::uint8_t data)
{
    return Words(StartSteps() + ByteSteps(0x70) + ByteSteps(data) + StopSteps());
}

// A recording port whose list of calls holds the bus master's waits too.
struct TracedPort : RecordingPort {
    BusDelaysInto delays{calls};
};

int CountOf(const std::vector<std::string>& calls, const std::string& prefix)
{
    int count = 0;
    for (const auto& call : calls)
        count += call.rfind(prefix, 0) == 0;
    return count;
}

class FrameSequence : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(FrameSequence, IsStartTwoBytesStopInOrderWithTheirWaits)
{
    TracedPort port;
    const std::uint8_t data = GetParam();

    SendCardFrame(data);

    EXPECT_EQ(port.calls, FrameSteps(data));
    EXPECT_TRUE(port.Backend().dtr && port.Backend().rts) << "a stop leaves the bus idle";
    // The probe's frame-time figure is made of these counts.
    EXPECT_EQ(CountOf(port.calls, "D") + CountOf(port.calls, "C"), kFrameLineWrites);
    EXPECT_EQ(CountOf(port.calls, "R"), kFrameLineReads);
    EXPECT_EQ(CountOf(port.calls, "W"), kFrameBusDelays);
}

std::string HexName(const ::testing::TestParamInfo<std::uint8_t>& byte)
{
    char name[8];
    std::snprintf(name, sizeof name, "x%02X", byte.param);
    return name;
}

INSTANTIATE_TEST_SUITE_P(DataBytes, FrameSequence, ::testing::Values(0x00, 0xFF, 0x05), HexName);

TEST(BusMaster, IdleRaisesClockThenDataWithoutWaiting)
{
    TracedPort port;
    I2CIdle();
    EXPECT_EQ(port.calls, Words(IdleSteps()));
}

TEST(BusMaster, WriteByteLeavesClockLowAndDataReleased)
{
    for (const std::uint8_t value : {0x00, 0x01, 0xFE, 0xFF}) {
        RecordingPort port;
        port.Backend().dtr = !(value & 1);
        I2CWriteByte(value);
        EXPECT_FALSE(port.Backend().rts) << "value " << int(value);
        EXPECT_TRUE(port.Backend().dtr) << "value " << int(value);
    }
}

TEST(BusMaster, AcknowledgeIsSdaLowAtTheNinthClock)
{
    struct Case {
        DWORD status;
        bool fails;
        std::int32_t ack;
    };
    // clang-format off
    const Case cases[] = {
        {0, false, 1},                                      // SDA held low: acknowledged
        {MS_CTS_ON, false, 0},                              // SDA high: nobody answered
        {MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, false, 1},    // other lines do not count
        {MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, false, 0},
        {0, true, 0},                                       // a dead port is never an acknowledge
    };
    // clang-format on
    for (const Case& c : cases) {
        RecordingPort port;
        port.Backend().modemStatus = c.status;
        port.Backend().modemStatusFails = c.fails;
        AckReceived = -1;
        I2CWriteByte(0x70);
        EXPECT_EQ(AckReceived, c.ack) << "status 0x" << std::hex << c.status << (c.fails ? " (read fails)" : "");
    }
}

TEST(SerialLines, ReadSdaAnswersFromCtsAlone)
{
    RecordingPort port;
    for (DWORD others : {DWORD{0}, MS_DSR_ON, MS_RING_ON, MS_RLSD_ON, MS_DSR_ON | MS_RING_ON | MS_RLSD_ON}) {
        port.Backend().modemStatus = others;
        EXPECT_FALSE(ReadSDA()) << "others 0x" << std::hex << others;
        port.Backend().modemStatus = others | MS_CTS_ON;
        EXPECT_TRUE(ReadSDA()) << "others 0x" << std::hex << others;
    }
}

TEST(SerialLines, EveryLevelIsSentEvenWhenUnchanged)
{
    RecordingPort port;
    SetSDA(true);
    SetSDA(true);
    SetSCL(false);
    SetSCL(false);
    EXPECT_EQ(port.calls, Words("D1 D1 C0 C0"));
}

}  // namespace
