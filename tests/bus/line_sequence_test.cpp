// The exact line calls of the bus master, as the port sees them.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "i2c.h"
#include "recording_port.h"

namespace {

// The call patterns of the bus conditions, written out from the timing
// diagram: D = DTR (SDA), C = RTS (SCL), R = a CTS read.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::string StartPattern() { return "D0 C0 "; }
std::string StopPattern() { return "C0 D0 C1 D1 "; }
std::string BytePattern(std::uint8_t value)
{
    std::string pattern;
    for (int bit = 7; bit >= 0; --bit)
        pattern += std::string((value >> bit) & 1 ? "D1" : "D0") + " C1 C0 ";
    return pattern + "C0 D1 C1 R C0 ";
}

std::vector<std::string> FramePattern(std::uint8_t data)
{
    return Words(StartPattern() + BytePattern(0x70) + BytePattern(data) + StopPattern());
}

int CountOf(const std::vector<std::string>& calls, const std::string& prefix)
{
    int count = 0;
    for (const auto& call : calls)
        count += call.rfind(prefix, 0) == 0;
    return count;
}

class FrameSequence : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(FrameSequence, IsStartTwoBytesStopInOrder)
{
    RecordingPort port;
    const std::uint8_t data = GetParam();

    I2CStart();
    I2CWriteByte(0x70);
    I2CWriteByte(data);
    I2CStop();

    EXPECT_EQ(port.calls, FramePattern(data));
    EXPECT_EQ(CountOf(port.calls, "D") + CountOf(port.calls, "C"), 62);
    EXPECT_EQ(CountOf(port.calls, "R"), 2);
    EXPECT_TRUE(port.Backend().dtr && port.Backend().rts) << "a stop leaves the bus idle";
}

std::string HexName(const ::testing::TestParamInfo<std::uint8_t>& byte)
{
    char name[8];
    std::snprintf(name, sizeof name, "x%02X", byte.param);
    return name;
}

INSTANTIATE_TEST_SUITE_P(DataBytes, FrameSequence, ::testing::Values(0x00, 0xFF, 0x05), HexName);

TEST(BusMaster, IdleRaisesClockThenData)
{
    RecordingPort port;
    I2CIdle();
    EXPECT_EQ(port.calls, Words("C1 D1"));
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
    const Case cases[] = {
        {0, false, 1},                                      // SDA held low: acknowledged
        {MS_CTS_ON, false, 0},                              // SDA high: nobody answered
        {MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, false, 1},    // other lines do not count
        {MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON, false, 0},
        {0, true, 0},                                       // a dead port is never an acknowledge
    };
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
