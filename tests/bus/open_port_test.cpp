// Opening and closing the port, and what the port is told on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <cstddef>

#include "i2c.h"
#include "card_frame.h"
#include "fresh_program.h"
#include "scoped_env.h"

namespace {

// Checks OpenPort and ClosePort by what the port itself reports. The tests open a mode string,
// then read the settings and timeouts back through the driver's global PortHandle, or look for the
// simulated bench behind the device name. FlagWordOf serves the framing test: it copies the DCB's
// bit fields out as one word, so that a single comparison covers every flag.
DWORD FlagWordOf(const DCB& dcb)
{
    DWORD word = 0;
    // Bit fields have no address of their own, so the copy starts just past BaudRate: 4 bytes of
    // DCBlength and 4 of BaudRate put the flags at offset 8.
    std::memcpy(&word, reinterpret_cast<const char*>(&dcb) + offsetof(DCB, BaudRate) + sizeof(DWORD), sizeof word);
    return word;
}

class OpenPortTest : public ::testing::Test {
protected:
    FreshProgram program_;
};

TEST_F(OpenPortTest, HandsTheLinesToEscapeCommFunctionWithTheModesFraming)
{
    struct Case {
        const char* mode;
        DWORD baud;
        BYTE parity, byteSize, stopBits;
    };
    const Case cases[] = {
        {"com2:91200,N,8,1", 91200, NOPARITY, 8, ONESTOPBIT},
        {"com2:9600,E,7,2", 9600, EVENPARITY, 7, TWOSTOPBITS},
        {"COM2:19200,o,8,1", 19200, ODDPARITY, 8, ONESTOPBIT},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenPort(c.mode)) << c.mode;
        DCB dcb{};
        ASSERT_TRUE(GetCommState(PortHandle, &dcb)) << c.mode;
        // A value of 1 is fBinary alone: no handshake, and DTR and RTS control both disabled,
        // which leaves the two lines to EscapeCommFunction. fParity stays clear even for the E and
        // o modes.
        EXPECT_EQ(FlagWordOf(dcb), 1u) << c.mode;
        EXPECT_EQ(dcb.BaudRate, c.baud) << c.mode;
        EXPECT_EQ(dcb.Parity, c.parity) << c.mode;
        EXPECT_EQ(dcb.ByteSize, c.byteSize) << c.mode;
        EXPECT_EQ(dcb.StopBits, c.stopBits) << c.mode;
        ClosePort();
    }
}

// A fresh simulated port holds XON/XOFF characters and limits that no mode
// string names: they must reach SetCommState as the port had them.
TEST_F(OpenPortTest, WhatTheModeDoesNotNameKeepsThePortsValue)
{
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    DCB dcb{};
    ASSERT_TRUE(GetCommState(PortHandle, &dcb));
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.XonLim, 2048);
    EXPECT_EQ(dcb.XoffLim, 512);
}

TEST_F(OpenPortTest, PortGetsReadAndWriteTimeoutsOfOneOneTenTenTen)
{
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    COMMTIMEOUTS t{};
    ASSERT_TRUE(GetCommTimeouts(PortHandle, &t));
    EXPECT_EQ(t.ReadIntervalTimeout, 1u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 10u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 10u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 10u);
}

TEST_F(OpenPortTest, SecondOpenClosesTheFirstHandle)
{
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    const HANDLE first = PortHandle;
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    DCB dcb{};
    EXPECT_FALSE(GetCommState(first, &dcb)) << "the first handle is closed";
    EXPECT_NE(PortHandle, first);
    EXPECT_TRUE(GetCommState(PortHandle, &dcb));
}

TEST_F(OpenPortTest, ClosePortForgetsTheHandle)
{
    ASSERT_TRUE(OpenPort("com2:91200,N,8,1"));
    const HANDLE opened = PortHandle;
    ClosePort();
    EXPECT_EQ(PortHandle, nullptr);
    DCB dcb{};
    EXPECT_FALSE(GetCommState(opened, &dcb));
    EXPECT_TRUE(OpenPort("com2:91200,N,8,1")) << "a closed port opens again";
}

TEST_F(OpenPortTest, PortThatCannotOpenLeavesTheInvalidHandle)
{
    ScopedEnv missing("COM2", "/nonexistent/ttyUSB9");
    EXPECT_FALSE(OpenPort("com2:91200,N,8,1"));
    EXPECT_EQ(PortHandle, INVALID_HANDLE_VALUE);
}

TEST_F(OpenPortTest, DeviceIsEverythingBeforeTheColon)
{
    ScopedEnv com10("COM10", "sim");
    ASSERT_TRUE(OpenPort("com10:9600,N,8,1"));
    EXPECT_NE(sim::FindBench("COM10"), nullptr);
    // A name cut to a fixed four characters would turn com10 into COM1.
    EXPECT_EQ(sim::FindBench("COM1"), nullptr);
}

TEST_F(OpenPortTest, LineOperationsOnAPortThatDidNotOpenRunQuietly)
{
    ScopedEnv missing("COM2", "/nonexistent/ttyUSB9");
    ASSERT_FALSE(OpenPort("com2:91200,N,8,1"));
    // Starts at 1, so the 0 expected below has to come from the frame and cannot be a leftover.
    AckReceived = 1;
    I2CIdle();
    SendCardFrame(0x05);
    EXPECT_EQ(AckReceived, 0) << "a dead port is never an acknowledge";
    // A status that cannot be read counts as SDA high, the level that means no acknowledge.
    EXPECT_TRUE(ReadSDA());
}

}  // namespace
