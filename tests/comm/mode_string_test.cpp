// BuildCommDCBA as OpenPort uses it: a DCB as GetCommState left it, then the
// mode string. The keyword form changes what it names and sets the stop bits;
// the short form sets the flow control as well, as the mode command does. A
// string that is taken leaves the last error alone; a refused one sets
// ERROR_INVALID_PARAMETER. Each case starts from a DCB filled with a bit pattern (and
// again from its complement, so every flag is seen changing both ways) and
// compares the whole DCB byte for byte with what the string should make of it.
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "row_name.h"
#include "untouched.h"
#include "win32_comm.h"

namespace {

// Fills the whole DCB, flags, reserved fields and characters included, so that a stray write to a
// field the string does not name shows up in the byte comparison. Zeroed memory would hide a
// parser that clears too much.
DCB Patterned(unsigned char pattern)
{
    DCB dcb;
    std::memset(&dcb, pattern, sizeof dcb);
    return dcb;
}

// In bits 10100101 and 01011010. A one-bit flag that starts as 1 under one pattern starts as 0
// under the other, so a string that must set or clear it cannot pass on both by leaving it alone.
constexpr unsigned char patterns[] = {0xA5, 0x5A};

std::string Describe(const DCB& dcb)
{
    std::ostringstream out;
    out << "BaudRate=" << dcb.BaudRate << " ByteSize=" << int{dcb.ByteSize} << " Parity=" << int{dcb.Parity}
        << " StopBits=" << int{dcb.StopBits} << " fOutxCtsFlow=" << dcb.fOutxCtsFlow
        << " fOutxDsrFlow=" << dcb.fOutxDsrFlow << " fDtrControl=" << dcb.fDtrControl
        << " fDsrSensitivity=" << dcb.fDsrSensitivity << " fOutX=" << dcb.fOutX << " fInX=" << dcb.fInX
        << " fRtsControl=" << dcb.fRtsControl << " fBinary=" << dcb.fBinary << " fParity=" << dcb.fParity
        << " XonLim=" << dcb.XonLim;
    return out.str();
}

::testing::AssertionResult SameBytes(const DCB& actual, const DCB& expected)
{
    // Compares memory and not fields, so what Describe leaves out counts too; the last line of the
    // message is for a difference there.
    if (std::memcmp(&actual, &expected, sizeof(DCB)) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  got      " << Describe(actual) << "\n  expected " << Describe(expected)
                                         << "\n  (or a field not shown differs)";
}

// --- Strings that are accepted: what each one changes, everything else stays.

struct AcceptedMode {
    const char* name;
    const char* mode;
    // A plain function pointer, so the lambdas in the tables may not capture. It gets a DCB that
    // still holds the pattern and writes just the fields the string decides: for "19200" these are
    // the flow control and BaudRate, while ByteSize, Parity and StopBits stay 0xA5 or 0x5A.
    void (*change)(DCB& dcb);  // applied to the patterned DCB to get the expected one
};

// A tab shows as \t, so that test lists stay on one line each.
void PrintTo(const AcceptedMode& accepted, std::ostream* out)
{
    *out << '"';
    for (const char* c = accepted.mode; *c != '\0'; ++c)
        *out << (*c == '\t' ? std::string("\\t") : std::string(1, *c));
    *out << '"';
}

// Shared by four tables. The prefix given at each instantiation keeps equal row names apart, as
// with StopBitsOf110BaudNamed in the short and the keyword forms; within one table the names have
// to differ.
class AcceptedModeString : public ::testing::TestWithParam<AcceptedMode> {};

TEST_P(AcceptedModeString, ChangesOnlyWhatItNames)
{
    for (const unsigned char pattern : patterns) {
        DCB dcb = Patterned(pattern);
        // Both copies start from the same pattern: dcb goes through BuildCommDCBA, expected
        // through the row's own change, so the expected bytes never depend on the parser.
        DCB expected = Patterned(pattern);
        GetParam().change(expected);

        SetLastError(kUntouched);
        EXPECT_EQ(BuildCommDCBA(GetParam().mode, &dcb), TRUE) << "from pattern " << int{pattern};
        EXPECT_TRUE(SameBytes(dcb, expected)) << "from pattern " << int{pattern};
        EXPECT_EQ(GetLastError(), kUntouched) << "from pattern " << int{pattern};
    }
}

// The short form always sets the flow control: without x or p, none at all.
// DTR and RTS take the same control (ENABLE, or HANDSHAKE for p).
void Flow(DCB& dcb, DWORD xonXoff, DWORD dsrCts, DWORD lineControl)
{
    // The six flow fields are written together, so a short string without x or p clears what an
    // earlier one left. fDsrSensitivity is not among them: the short form keeps the value the DCB
    // had.
    dcb.fOutX = dcb.fInX = xonXoff;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dsrCts;
    // One value serves both fields because the DTR and RTS constants for enable and for handshake
    // are equal, 1 and 2. RTS_CONTROL_TOGGLE has no DTR counterpart and does not come through
    // here.
    dcb.fDtrControl = dcb.fRtsControl = lineControl;
}

// What a short string sets when it has no fifth field. Stop bits are no part of this: "9600,e,7"
// keeps the StopBits the DCB had, while "110,n,8" gets two because of its rate.
void NoHandshake(DCB& dcb)
{
    Flow(dcb, 0, 0, DTR_CONTROL_ENABLE);
}
void Xon(DCB& dcb)
{
    Flow(dcb, 1, 0, DTR_CONTROL_ENABLE);
}
void HardwareHandshake(DCB& dcb)
{
    Flow(dcb, 0, 1, DTR_CONTROL_HANDSHAKE);
}

// clang-format off
const AcceptedMode shortForms[] = {
    {"RelayCardMode", "com2:91200,N,8,1",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 91200; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; }},
    {"EvenSevenNoStop", "9600,e,7",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; d.Parity = EVENPARITY; d.ByteSize = 7; }},
    {"BaudOnly", "19200", [](DCB& d) { NoHandshake(d); d.BaudRate = 19200; }},
    {"OddFiveTwoStop", "300,O,5,2",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 300; d.Parity = ODDPARITY; d.ByteSize = 5; d.StopBits = TWOSTOPBITS; }},
    {"MarkSixOneAndHalf", "1200,m,6,1.5",
     [](DCB& d) {
         // The stop field is not read as a general number: 1.5 is accepted and gives ONE5STOPBITS,
         // but 1.0 is refused further down.
         NoHandshake(d); d.BaudRate = 1200; d.Parity = MARKPARITY; d.ByteSize = 6; d.StopBits = ONE5STOPBITS;
     }},
    {"Space", "4800,s", [](DCB& d) { NoHandshake(d); d.BaudRate = 4800; d.Parity = SPACEPARITY; }},
    {"EmptyFieldsNameNothing", "9600,,,2", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; d.StopBits = TWOSTOPBITS; }},
    {"TrailingCommaNamesNothing", "9600,", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"BlanksAroundFields", "9600 , n ,  8 , 1 ",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; }},
    {"XonXoffRetryUpperCase", "9600,n,8,1,X",
     [](DCB& d) { d.BaudRate = 9600; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; Xon(d); }},
    {"XonXoffRetry", "9600,n,8,1,x",
     [](DCB& d) { d.BaudRate = 9600; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; Xon(d); }},
    {"HardwareRetry", "9600,n,8,1,P",
     [](DCB& d) {
         d.BaudRate = 9600; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT;
         // Stands in the place of NoHandshake and is not added to it: both write the same six
         // fields, so whichever ran last would decide.
         HardwareHandshake(d);
     }},
    {"RetryAlone", "9600,,,,x", [](DCB& d) { d.BaudRate = 9600; Xon(d); }},
    {"LargestBaud", "4294967295", [](DCB& d) { NoHandshake(d); d.BaudRate = 4294967295u; }},
    {"BaudBeyond32BitsIsTheLargest", "99999999999999999999999,n",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 4294967295u; d.Parity = NOPARITY; }},
    {"ZeroBaudIsARate", "0,e,7,2",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 0; d.Parity = EVENPARITY; d.ByteSize = 7; d.StopBits = TWOSTOPBITS; }},
    {"ZeroBaudAlone", "0", [](DCB& d) { NoHandshake(d); d.BaudRate = 0; }},
    {"LeadingZeros", "0009600", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"StopBitsOf110BaudAreTwo", "110,n,8",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 110; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = TWOSTOPBITS; }},
    {"StopBitsOf110BaudNamed", "110,n,8,1",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 110; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; }},
    {"StopBitsOf110BaudWithRetry", "110,,,,p",
     [](DCB& d) { HardwareHandshake(d); d.BaudRate = 110; d.StopBits = TWOSTOPBITS; }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(ShortForm, AcceptedModeString, ::testing::ValuesIn(shortForms), RowName<AcceptedMode>);

// clang-format off
const AcceptedMode oldBaudAbbreviations[] = {
    {"b11", "11", [](DCB& d) { NoHandshake(d); d.BaudRate = 110; d.StopBits = TWOSTOPBITS; }},
    {"b15", "15", [](DCB& d) { NoHandshake(d); d.BaudRate = 150; }},
    {"b30", "30", [](DCB& d) { NoHandshake(d); d.BaudRate = 300; }},
    {"b60", "60", [](DCB& d) { NoHandshake(d); d.BaudRate = 600; }},
    {"b12", "12", [](DCB& d) { NoHandshake(d); d.BaudRate = 1200; }},
    {"b24", "24", [](DCB& d) { NoHandshake(d); d.BaudRate = 2400; }},
    {"b48", "48", [](DCB& d) { NoHandshake(d); d.BaudRate = 4800; }},
    {"b96", "96,n", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; d.Parity = NOPARITY; }},
    {"b19", "baud=19", [](DCB& d) { d.BaudRate = 19200; d.StopBits = ONESTOPBIT; }},
    {"b10IsTen", "10", [](DCB& d) { NoHandshake(d); d.BaudRate = 10; }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(OldBaudAbbreviation, AcceptedModeString, ::testing::ValuesIn(oldBaudAbbreviations),
                         RowName<AcceptedMode>);

// Whatever else it names, a keyword string that names no stop bits sets one
// (two at 110 baud).
// clang-format off
const AcceptedMode keywordForms[] = {
    {"LineSettings", "baud=9600 parity=e data=7 stop=2",
     [](DCB& d) { d.BaudRate = 9600; d.Parity = EVENPARITY; d.ByteSize = 7; d.StopBits = TWOSTOPBITS; }},
    {"AnyCase", "BAUD=91200 Parity=N DATA=8 stop=1.5",
     [](DCB& d) { d.BaudRate = 91200; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONE5STOPBITS; }},
    {"NoStopBitsNamedMeansOne", "Parity=o data=8",
     [](DCB& d) { d.Parity = ODDPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; }},
    {"BlanksBetweenPairs", "baud=2400    data=6",
     [](DCB& d) { d.BaudRate = 2400; d.ByteSize = 6; d.StopBits = ONESTOPBIT; }},
    {"ZeroBaudIsARate", "baud=0 data=7", [](DCB& d) { d.BaudRate = 0; d.ByteSize = 7; d.StopBits = ONESTOPBIT; }},
    {"BaudBeyond32BitsIsTheLargest", "baud=99999999999",
     [](DCB& d) { d.BaudRate = 4294967295u; d.StopBits = ONESTOPBIT; }},
    {"XonOn", "xon=on", [](DCB& d) { d.fOutX = 1; d.fInX = 1; d.StopBits = ONESTOPBIT; }},
    {"XonOff", "xon=off", [](DCB& d) { d.fOutX = 0; d.fInX = 0; d.StopBits = ONESTOPBIT; }},
    {"OutputDsr", "odsr=on", [](DCB& d) { d.fOutxDsrFlow = 1; d.StopBits = ONESTOPBIT; }},
    {"OutputCtsOff", "octs=off", [](DCB& d) { d.fOutxCtsFlow = 0; d.StopBits = ONESTOPBIT; }},
    {"OutputCtsOn", "octs=on", [](DCB& d) { d.fOutxCtsFlow = 1; d.StopBits = ONESTOPBIT; }},
    {"InputDsr", "idsr=on", [](DCB& d) { d.fDsrSensitivity = 1; d.StopBits = ONESTOPBIT; }},
    {"DtrOff", "dtr=off", [](DCB& d) { d.fDtrControl = DTR_CONTROL_DISABLE; d.StopBits = ONESTOPBIT; }},
    {"DtrOn", "dtr=on", [](DCB& d) { d.fDtrControl = DTR_CONTROL_ENABLE; d.StopBits = ONESTOPBIT; }},
    {"DtrHandshake", "dtr=hs", [](DCB& d) { d.fDtrControl = DTR_CONTROL_HANDSHAKE; d.StopBits = ONESTOPBIT; }},
    {"RtsOff", "rts=off", [](DCB& d) { d.fRtsControl = RTS_CONTROL_DISABLE; d.StopBits = ONESTOPBIT; }},
    {"RtsHandshake", "rts=HS", [](DCB& d) { d.fRtsControl = RTS_CONTROL_HANDSHAKE; d.StopBits = ONESTOPBIT; }},
    {"RtsToggle", "rts=tg", [](DCB& d) { d.fRtsControl = RTS_CONTROL_TOGGLE; d.StopBits = ONESTOPBIT; }},
    {"TimeoutSwitchSetsOnlyTheStopBits", "to=on", [](DCB& d) { d.StopBits = ONESTOPBIT; }},
    {"NothingNamedSetsOnlyTheStopBits", "", [](DCB& d) { d.StopBits = ONESTOPBIT; }},
    {"LastOfTwoWins", "baud=1200 baud=4800", [](DCB& d) { d.BaudRate = 4800; d.StopBits = ONESTOPBIT; }},
    {"StopBitsOf110BaudAreTwo", "baud=110 parity=n",
     [](DCB& d) { d.BaudRate = 110; d.Parity = NOPARITY; d.StopBits = TWOSTOPBITS; }},
    {"StopBitsOf110BaudNamed", "stop=1 baud=110", [](DCB& d) { d.BaudRate = 110; d.StopBits = ONESTOPBIT; }},
    {"StopBitsOf110BaudOnePointFive", "baud=11 data=5 stop=1.5",
     [](DCB& d) { d.BaudRate = 110; d.ByteSize = 5; d.StopBits = ONE5STOPBITS; }},
    {"HandLinesOff",
     "com2: baud=91200 parity=n data=8 stop=1 octs=off odsr=off dtr=off rts=off xon=off idsr=off to=off",
     [](DCB& d) {
         d.BaudRate = 91200; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT;
         d.fOutxCtsFlow = 0; d.fOutxDsrFlow = 0; d.fDtrControl = DTR_CONTROL_DISABLE;
         // The one keyword xon clears both fOutX and fInX, while fDsrSensitivity takes idsr.
         // to=off is accepted but has no field to show for it.
         d.fRtsControl = RTS_CONTROL_DISABLE; d.fOutX = 0; d.fInX = 0; d.fDsrSensitivity = 0;
     }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(KeywordForm, AcceptedModeString, ::testing::ValuesIn(keywordForms), RowName<AcceptedMode>);

// clang-format off
const AcceptedMode devicePrefixes[] = {
    {"Lower", "com1:9600", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"TwoDigits", "COM10:9600", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"Highest", "COM255:9600", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"BlanksAroundTheColon", "com2 :  9600 ", [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; }},
    {"BlankBeforeTheColonThenKeywords", "COM1 : xon=off octs=on",
     [](DCB& d) { d.fOutX = 0; d.fInX = 0; d.fOutxCtsFlow = 1; d.StopBits = ONESTOPBIT; }},
    {"BeforeKeywords", "com3:data=5", [](DCB& d) { d.ByteSize = 5; d.StopBits = ONESTOPBIT; }},
    {"NothingAfterIt", "com2:", [](DCB& d) { d.StopBits = ONESTOPBIT; }},
    {"WithoutColon", "com2 9600,n,8,1",
     [](DCB& d) { NoHandshake(d); d.BaudRate = 9600; d.Parity = NOPARITY; d.ByteSize = 8; d.StopBits = ONESTOPBIT; }},
    {"WithoutColonBeforeKeywords", "COM2 baud=4800", [](DCB& d) { d.BaudRate = 4800; d.StopBits = ONESTOPBIT; }},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(DevicePrefix, AcceptedModeString, ::testing::ValuesIn(devicePrefixes), RowName<AcceptedMode>);

// --- Strings that are refused: FALSE, and not one byte of the DCB changes.

class RefusedModeString : public ::testing::TestWithParam<const char*> {};

// A refused string must not be half applied: in "9600,n,9" the rate and the parity are good, yet
// from the first pattern BaudRate has to be 0xA5A5A5A5 afterwards. A parser that writes into the
// caller's DCB as it goes fails here; it has to work on a copy or check the whole string first.
TEST_P(RefusedModeString, LeavesTheDcbAsItWas)
{
    for (const unsigned char pattern : patterns) {
        DCB dcb = Patterned(pattern);

        SetLastError(kUntouched);
        EXPECT_EQ(BuildCommDCBA(GetParam(), &dcb), FALSE) << "from pattern " << int{pattern};
        EXPECT_TRUE(SameBytes(dcb, Patterned(pattern))) << "from pattern " << int{pattern};
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "from pattern " << int{pattern};
    }
}

// A blank is a space, and the string may not start with one.
INSTANTIATE_TEST_SUITE_P(LeadingBlank, RefusedModeString,
                         ::testing::Values(" baud=9600", " 9600,n,8,1", "   ", "  com2:9600,n,8,1"));
// The tab is tried in front, after a comma, between pairs and after the colon. In the last three
// places a space is accepted, so isspace, which takes tabs as well, would be the wrong test for a
// blank.
INSTANTIATE_TEST_SUITE_P(TabIsNoBlank, RefusedModeString,
                         ::testing::Values("\tbaud=9600", "9600,\tn,8,1", "baud=9600\tdata=8", "com2:\t9600",
                                           "com2:  \t"));

// The first fields are fine: nothing of them may reach the DCB either.
INSTANTIATE_TEST_SUITE_P(ShortForm, RefusedModeString,
                         ::testing::Values("9600,q", "9600,n,9", "9600,n,4", "9600,n,8,3", "9600,n,8,1.0",
                                           "9600,n,8,1,z", "9600,n,8,1,x,", "9600,n,8,1,x,p", "9600,none", ",n,8,1",
                                           "9600 4800", "9600,n,8 1", "96o0", "9600;n"));

// Digits only: a sign, a point or a hexadecimal prefix refuses the string. Size does not: a rate
// beyond 32 bits is accepted and becomes 4294967295. A conversion by strtoul, which takes signs
// too, would need extra checks.
INSTANTIATE_TEST_SUITE_P(Baud, RefusedModeString, ::testing::Values("-9600", "+9600", "9600.0", "0x2580", "baud=-1"));

// A value has to match in full and not by its first letters: parity=e is accepted and parity=even
// is not, rts=hs is and rts=hs2 is not. Values belong to their key, so tg is good for rts and
// refused for dtr. The trailing blank of "baud=9600 " is refused, although the short form "9600 ,
// n ,  8 , 1 " may end in one.
INSTANTIATE_TEST_SUITE_P(KeywordForm, RefusedModeString,
                         ::testing::Values("baud=9600 speed=1", "baud=", "baud", "baud 9600", "=9600", "baud=abc",
                                           "parity=x", "parity=even", "data=9", "data=4", "stop=3", "to=maybe",
                                           "xon=yes", "odsr=1", "dtr=tg", "rts=hs2", "idsr=", "baud=9600,parity=n",
                                           "baud==9600", "baud=1200 9600", "baud=9600 "));

// The value follows '=' at once, and '=' its key.
INSTANTIATE_TEST_SUITE_P(BlankAroundEquals, RefusedModeString,
                         ::testing::Values("baud= 9600", "data=8 parity= n", "baud =9600", "com2: stop= 2"));

// The port number runs from 1 to 255 without leading zeros, though a rate may have them, and a
// colon or a blank has to follow it. The device path form that CreateFileA takes is refused here.
// "com2:" alone passes and sets the stop bits like an empty string, but "com2:," is refused, as
// ",n,8,1" is: a short form needs its rate.
INSTANTIATE_TEST_SUITE_P(DevicePrefix, RefusedModeString,
                         ::testing::Values("com2:xyz", "com0:9600", "com256:9600", "com02:9600", "com:9600",
                                           "com2baud=9600", "com2x 9600", "\\\\.\\9600", "com2:com2:9600", "lpt1:9600",
                                           "\\\\.\\COM2:9600,n", "\\\\.\\com3:data=5", "\\\\.\\com2", "com2:,"));

// Bytes from 0x80 up are negative where char is signed, and handing such a value to isdigit or
// tolower is undefined, so a parser has to convert to unsigned char first. When adding rows, mind
// that a hex escape runs on over the hex digits after it: the one in the fifth string ends because
// u is none.
INSTANTIATE_TEST_SUITE_P(HighBytes, RefusedModeString,
                         ::testing::Values("9600,\xe9", "baud=9600\xff", "\xff\xfe", "com2:\x80", "b\xe1ud=9600",
                                           "9600,n,8,1\x01"));

// --- Arguments that are no strings at all, and strings of any length.

TEST(BuildCommDcb, RefusesMissingArguments)
{
    DCB dcb = Patterned(0xA5);
    // A null string must not be taken for the empty one, which is accepted and sets the stop bits.
    EXPECT_EQ(BuildCommDCBA(nullptr, &dcb), FALSE);
    EXPECT_TRUE(SameBytes(dcb, Patterned(0xA5)));
    EXPECT_EQ(BuildCommDCBA("9600", nullptr), FALSE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(BuildCommDcb, ReadsAVeryLongStringToItsEnd)
{
    // 10u << 20 is 10485760 characters. Strings this long break a parser that copies into a fixed
    // buffer, recurses for each character or rescans from the start at each step.
    const std::string tenMegabytes(10u << 20, ' ');
    DCB dcb = Patterned(0xA5);

    EXPECT_EQ(BuildCommDCBA(("com2:" + tenMegabytes + "9600,n" + tenMegabytes).c_str(), &dcb), TRUE);
    EXPECT_EQ(dcb.BaudRate, 9600u);

    // The x is the very last character, after everything before it has looked good, so the parser
    // has to reach the end before it may write.
    EXPECT_EQ(BuildCommDCBA(("com2:" + tenMegabytes + "9600,n" + tenMegabytes + "x").c_str(), &dcb), FALSE);
    EXPECT_EQ(BuildCommDCBA(std::string(10u << 20, ',').c_str(), &dcb), FALSE);
    EXPECT_EQ(BuildCommDCBA(("baud=" + std::string(10u << 20, '9') + "x").c_str(), &dcb), FALSE);
    // Still the rate from the first call: none of the three refused strings in between left a
    // trace in it.
    EXPECT_EQ(dcb.BaudRate, 9600u);
    // Without the x the same digits are accepted. The value has to be held at the limit while
    // digits are still coming, since plain 32-bit arithmetic would wrap round.
    EXPECT_EQ(BuildCommDCBA(("baud=" + std::string(10u << 20, '9')).c_str(), &dcb), TRUE);
    EXPECT_EQ(dcb.BaudRate, 4294967295u);
}

}  // namespace
