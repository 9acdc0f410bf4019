// What the probe's lines are made of: the address table and lists, the
// figures with their units, and the frame and SCL rate that follow from the
// line calls' time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "address_scan.h"
#include "bus_timing.h"
#include "port_identity.h"
#include "probe_output.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ExpanderAddresses, AreTheEvenWriteAddressBytesOfBothRanges)
{
    const Bytes expected{0x40, 0x42, 0x44, 0x46, 0x48, 0x4A, 0x4C, 0x4E,
                         0x70, 0x72, 0x74, 0x76, 0x78, 0x7A, 0x7C, 0x7E};
    EXPECT_EQ(ExpanderAddressBytes(), expected);
}

TEST(AddressTable, ShowsWhoAnsweredInRowsOfEightAsI2cdetectDoes)
{
    const std::vector<std::string> expected{
        "     0  2  4  6  8  a  c  e",
        "40: -- -- -- -- -- -- -- --",
        "70: -- -- 74 -- -- -- -- 7e",
    };
    EXPECT_EQ(AddressTable(ExpanderAddressBytes(), {0x74, 0x7E}), expected);
}

TEST(AddressTable, LeavesBlankWhatWasNotAskedAndDropsRowsWithNothingAsked)
{
    const std::vector<std::string> expected{"     0  2  4  6  8  a  c  e", "40:       44 --"};
    EXPECT_EQ(AddressTable({0x44, 0x46}, {0x44}), expected);
}

TEST(AddressList, NamesEveryAddressByteInPlainWords)
{
    EXPECT_EQ(AddressListText({}), "");
    EXPECT_EQ(AddressListText({0x74}), "0x74");
    EXPECT_EQ(AddressListText({0x44, 0x74}), "0x44 and 0x74");
    EXPECT_EQ(AddressListText({0x40, 0x44, 0x7E}), "0x40, 0x44 and 0x7E");
}

struct Figure {
    double value;
    const char* text;
};

TEST(Figures, DurationsHaveThreeSignificantFiguresAndTheUnitThatFits)
{
    const Figure durations[] = {
        {45e-9, "45.0 ns"},    {850e-9, "850 ns"},    {999.7e-9, "1.00 us"}, {12.34e-6, "12.3 us"},
        {999.7e-6, "1.00 ms"}, {1.06e-3, "1.06 ms"},  {64.1e-3, "64.1 ms"},  {99.97e-3, "100 ms"},
        {1.25, "1.25 s"},      {9.993e-6, "9.99 us"}, {99.7e-6, "99.7 us"},
    };
    for (const Figure& duration : durations)
        EXPECT_EQ(DurationText(duration.value), duration.text) << duration.value << " s";
}

TEST(Figures, RatesHaveThreeSignificantFiguresAndTheUnitThatFits)
{
    const Figure rates[] = {
        {333.3, "333 Hz"}, {999.7, "1.00 kHz"}, {41.67e3, "41.7 kHz"}, {100e3, "100 kHz"}, {4.45e6, "4.45 MHz"},
    };
    for (const Figure& rate : rates)
        EXPECT_EQ(RateText(rate.value), rate.text) << rate.value << " Hz";
}

// The bus master waits a BusDelay after each line write of a frame but the
// last (bus/bus_master.cpp): a bit is three writes and their waits, so even a
// fast port's clock is held back by the waits.
TEST(Timing, OfAFrameAndABitCountsTheWaitsAfterTheLineWrites)
{
    const BusTiming timing = TimingOf(1e-6, 2e-6, 0.5e-6);
    EXPECT_DOUBLE_EQ(timing.frame, 62 * 1e-6 + 2 * 2e-6 + 61 * 0.5e-6);
    EXPECT_NEAR(timing.sclRate, 1 / (3 * 1.5e-6), 1e-6);
    EXPECT_EQ(TimingOf(0, 0, 0).sclRate, 0) << "no rate from calls that took no time";
}

TEST(Median, IsTheMiddleValueOrTheMeanOfTheTwoMiddleOnes)
{
    EXPECT_EQ(Median({}), 0);
    EXPECT_EQ(Median({5, 1, 3}), 3);
    EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
    // One call held up by the scheduler does not move it.
    EXPECT_EQ(Median({1, 1, 1, 1000}), 1);
}

struct IdentityCase {
    PortIdentity identity;
    std::string text;
};

TEST(PortIdentityText, SaysWhatIsKnownAndEscapesTheDevicesOwnStrings)
{
    const IdentityCase cases[] = {
        {{"/dev/ttyUSB0", "USB serial bridge", "ch341-uart", "1a86:7523", "USB Serial", "", ""},
         "USB serial bridge, driver ch341-uart (1a86:7523 \"USB Serial\")"},
        {{"/dev/ttyUSB1", "USB serial bridge", "ftdi_sio", "0403:6001", "UART", "Maker", ""},
         "USB serial bridge, driver ftdi_sio (0403:6001 \"UART\" by \"Maker\")"},
        // Linux's 8250 by the name users know it by; its platform name says so already.
        {{"/dev/ttyS0", "on-board serial port", "serial", "", "", "", ""},
         "on-board serial port, driver serial (8250)"},
        {{"/dev/ttyS4", "on-board serial port", "serial8250", "", "", "", ""},
         "on-board serial port, driver serial8250"},
        {{"COM1", "on-board serial port", "Serial", "", "", "", "Communications Port (COM1)"},
         "\"Communications Port (COM1)\", on-board serial port, driver Serial"},
        {{"COM3", "USB serial bridge", "usbser", "2e8a:000a", "", "", "USB Serial Device (COM3)"},
         "\"USB Serial Device (COM3)\", USB serial bridge, driver usbser (2e8a:000a)"},
        {{"COM1", "", "", "", "", "", ""}, "a serial port"},
        // A device names itself: its strings cannot act on the terminal.
        {{"/dev/ttyACM0", "USB serial bridge", "cdc_acm", "1234:5678", "Board\x1b[2J", "", ""},
         "USB serial bridge, driver cdc_acm (1234:5678 \"Board\\x1B[2J\")"},
    };
    for (const IdentityCase& identityCase : cases)
        EXPECT_EQ(IdentityText(identityCase.identity), identityCase.text) << identityCase.identity.port;
}

TEST(CtsReport, KnowsTheDriversThatCacheCtsOrReportItAlwaysOn)
{
    for (const char* live : {"serial", "serial8250", "ftdi_sio", "cp210x", ""})
        EXPECT_EQ(CtsReportOf(live), CtsReport::Live) << live;
    for (const char* cached : {"pl2303", "ch341", "ch341-uart"})
        EXPECT_EQ(CtsReportOf(cached), CtsReport::Cached) << cached;
    for (const char* alwaysOn : {"cdc_acm", "usbser"})
        EXPECT_EQ(CtsReportOf(alwaysOn), CtsReport::AlwaysOn) << alwaysOn;
}

}  // namespace
