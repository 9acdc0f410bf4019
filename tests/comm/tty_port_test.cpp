// The real-tty backend, driven the way the relay program drives it: through
// the Win32 functions, with COM7 pointing at the slave side of a pty. The
// master side shows what the port was really set to.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "input_rate.h"
#include "kernel_refusal.h"
#include "pty.h"
#include "row_name.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "tty_port.h"
#include "untouched.h"
#include "vcd_reader.h"
#include "win32_comm.h"

namespace {

// The device form of the name, \\.\COM7 once the escapes are read. The variable that backs the
// port is named plain COM7, so every open here also depends on the prefix being dropped.
constexpr const char* kPortName = "\\\\.\\COM7";
// As a read interval timeout this value asks for reads that return at once; it also serves as an
// escape code that no function has.
constexpr DWORD kMaxDword = 0xFFFFFFFFu;

// Opens the port without touching the fixture's handle_, for tests that need a second open or one
// that must fail.
HANDLE OpenPort()
{
    return CreateFileA(kPortName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A hang is a failure too: the alarm ends the test program instead of the CI job.
class HangGuard {
public:
    // SIGALRM is not handled here, so its default action ends the process. A process has a single
    // alarm, so a second guard inside the first would replace its time, and the inner destructor
    // would cancel it.
    explicit HangGuard(unsigned seconds) { alarm(seconds); }
    ~HangGuard() { alarm(0); }
    // A copy would cancel the alarm as soon as it was destroyed, while the original still counted
    // on it.
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// Gives each test its own pty with COM7 pointing at it. Tests act through handle_ and check
// through pty_, so what the Win32 functions report is compared with what the terminal really
// holds.
class TtyPortTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with an empty
    // path.
    void SetUp() override { ASSERT_FALSE(pty_.Path().empty()) << "no pseudo-terminal available"; }

    // handle_ stays invalid until Open() succeeds, so nothing is closed after a failed set-up. A
    // test that closes the port itself must set handle_ back to INVALID_HANDLE_VALUE, or it would
    // be closed twice.
    void TearDown() override
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }

    // Overwrites handle_ without closing what it held, so a test calls it only while no port of
    // its own is open.
    HANDLE Open()
    {
        handle_ = OpenPort();
        return handle_;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; if the call
    // fails, the checks that follow work on a DCB of zeros.
    DCB State()
    {
        DCB dcb{};
        EXPECT_TRUE(GetCommState(handle_, &dcb));
        return dcb;
    }

    // Must be declared before env_, whose initialiser asks it for the path: members are
    // initialised in the order they are declared.
    Pty pty_;
    ScopedEnv env_{"COM7", pty_.Path()};
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// --- framing ----------------------------------------------------------------

struct Framing {
    const char* name;
    DWORD baud;
    BYTE byteSize;
    BYTE parity;
    BYTE stopBits;
    DWORD dtrControl;
    DWORD rtsControl;
    bool ctsFlow;
    bool xonXoff;
};

void PrintTo(const Framing& framing, std::ostream* out)
{
    *out << framing.name;
}

// The CSIZE flag of five to eight data bits, as the kernel names them.
constexpr tcflag_t kSizeFlags[] = {CS5, CS6, CS7, CS8};

class TtyFramingTest : public TtyPortTest, public ::testing::WithParamInterface<Framing> {};

// A pty always frames eight bits without parity, whatever it is told, so
// there GetCommState must report those: it reads the port, not an echo of
// the last call. Rate, stop bits and flow control a pty keeps.
TEST_P(TtyFramingTest, ReadsBackWhatThePortHoldsAndThePortRunsRaw)
{
    const Framing& want = GetParam();
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);

    // Starts from the port's own DCB, so the fields a row does not name keep values the port
    // itself reported.
    DCB dcb = State();
    dcb.BaudRate = want.baud;
    dcb.ByteSize = want.byteSize;
    dcb.Parity = want.parity;
    dcb.StopBits = want.stopBits;
    dcb.fDtrControl = want.dtrControl;
    dcb.fRtsControl = want.rtsControl;
    dcb.fOutxCtsFlow = want.ctsFlow ? 1 : 0;
    dcb.fOutX = want.xonXoff ? 1 : 0;
    dcb.fInX = want.xonXoff ? 1 : 0;
    // 0x11 and 0x13 are the usual XON and XOFF characters. They are set in every row but checked
    // only where the flow control is on.
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    // A pty has no modem lines; the framing must be taken all the same.
    ASSERT_TRUE(SetCommState(handle_, &dcb));

    const DCB got = State();
    // Read through the pty and not through GetCommState, so a DCB that was only remembered and
    // never applied would be found out.
    const termios seen = pty_.Settings();
    EXPECT_EQ(got.DCBlength, sizeof(DCB));
    EXPECT_EQ(got.BaudRate, want.baud);
    EXPECT_EQ(InputRateOf(pty_.Master()), want.baud) << "the same rate both ways, as a Windows port has it";
    EXPECT_EQ(got.StopBits, want.stopBits);
    EXPECT_EQ(got.fBinary, 1u);
    EXPECT_EQ(got.fOutxCtsFlow, want.ctsFlow ? 1u : 0u);
    EXPECT_EQ(got.fOutX, want.xonXoff ? 1u : 0u);
    EXPECT_EQ(got.fInX, want.xonXoff ? 1u : 0u);
    if (want.xonXoff) {
        EXPECT_EQ(got.XonChar, 0x11);
        EXPECT_EQ(got.XoffChar, 0x13);
    }
    // Guards the index on the next line: sizes 5 to 8 become 0 to 3, so 8 picks CS8, and any other
    // size would read outside the table.
    ASSERT_TRUE(got.ByteSize >= 5 && got.ByteSize <= 8) << int{got.ByteSize};
    EXPECT_EQ(seen.c_cflag & CSIZE, kSizeFlags[got.ByteSize - 5]) << "reports the size the pty holds";
    // Only rows asking for eight bits without parity can insist on getting them. In the 7E2 row
    // the pty keeps its own framing, so there the report is compared with the pty and not with the
    // request.
    if (want.byteSize == 8 && want.parity == NOPARITY) {
        EXPECT_EQ(got.ByteSize, 8);
        EXPECT_EQ(got.Parity, NOPARITY);
    }
    EXPECT_EQ(got.Parity == NOPARITY, (seen.c_cflag & PARENB) == 0);

    // termios has a single flag for more than one stop bit, so anything but ONESTOPBIT must have
    // set it.
    EXPECT_EQ((seen.c_cflag & CSTOPB) != 0, want.stopBits != ONESTOPBIT);
    EXPECT_EQ((seen.c_cflag & CRTSCTS) != 0, want.ctsFlow);
    // CLOCAL makes the tty ignore the modem control lines, and CREAD turns the receiver on;
    // without it no input would arrive.
    EXPECT_EQ(seen.c_cflag & (CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    EXPECT_EQ(seen.c_lflag & (ICANON | ECHO | ISIG), 0u) << "not raw: bytes would be edited or echoed";
    EXPECT_EQ(seen.c_oflag & OPOST, 0u) << "not raw: output would be translated";
    EXPECT_EQ(seen.c_iflag & (ICRNL | INLCR | ISTRIP), 0u) << "not raw: input would be translated";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, TtyFramingTest,
    ::testing::Values(
        Framing{"NonStandard91200_8N1", 91200, 8, NOPARITY, ONESTOPBIT,
                DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, false, false},
        Framing{"Standard9600_7E2", 9600, 7, EVENPARITY, TWOSTOPBITS,
                DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, false, false},
        Framing{"Odd115200_LinesDown", 115200, 8, ODDPARITY, ONESTOPBIT,
                DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE, false, false},
        Framing{"NonStandard250000_8N2", 250000, 8, NOPARITY, TWOSTOPBITS,
                DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, false, false},
        Framing{"CtsHandshake", 19200, 8, NOPARITY, ONESTOPBIT,
                DTR_CONTROL_ENABLE, RTS_CONTROL_HANDSHAKE, true, false},
        Framing{"XonXoff", 4800, 8, NOPARITY, ONESTOPBIT,
                DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE, false, true}),
    RowName<Framing>);
// clang-format on

TEST_F(TtyPortTest, FreshPortReportsBothLinesRaised)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    const DCB dcb = State();
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_ENABLE);
    // The rate depends on the pty, so it is only required not to be zero. Other tests hand this
    // DCB back to SetCommState, which refuses a rate of 0.
    EXPECT_NE(dcb.BaudRate, 0u);
}

// One way to spoil a good DCB and the error it must give. The defaults fit the rows refused for
// their framing; only the row refused by the kernel sets the last two fields.
struct Refusal {
    const char* name;
    // Applied to a copy of a DCB the port has just taken, so the spoiled field is the only reason
    // for a refusal.
    void (*Spoil)(DCB&);
    // Refused by the kernel itself, after every check of our own has passed:
    // the row runs in a child process that the kernel refuses TCSETS2.
    bool byTheKernel = false;
    // What GetLastError says then: a framing no port takes is not supported,
    // a port that fails the request has failed.
    DWORD lastError = ERROR_NOT_SUPPORTED;
};

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

// SetCommState of a spoiled DCB fails, and the port keeps framing, rate and
// flow control as they were: all of it goes in one request, or none.
::testing::AssertionResult RefusedAndLeftAsItWas(HANDLE handle, const Refusal& refusal)
{
    DCB good{};
    if (!GetCommState(handle, &good))
        return ::testing::AssertionFailure() << "GetCommState failed";
    // A known state set by the test itself, so that every value the rows change differs from it
    // and a partly applied request can be seen.
    good.BaudRate = 91200;
    good.ByteSize = 8;
    good.Parity = NOPARITY;
    good.StopBits = ONESTOPBIT;
    good.fOutX = 0;
    good.fInX = 0;
    if (!SetCommState(handle, &good))
        return ::testing::AssertionFailure() << "the good DCB was refused";
    // Comes after the good SetCommState, which the filter would refuse as well. A seccomp filter
    // cannot be taken off again, which is why this branch may run only in a child process.
    if (refusal.byTheKernel && !KernelRefusesTcsets2())
        return ::testing::AssertionFailure() << "the kernel took no seccomp filter";

    DCB bad = good;
    refusal.Spoil(bad);
    if (SetCommState(handle, &bad))
        return ::testing::AssertionFailure() << "SetCommState took it";
    // Read directly after the failed call, before the GetCommState below can replace it.
    if (GetLastError() != refusal.lastError)
        return ::testing::AssertionFailure()
               << "refused with last error " << GetLastError() << ", not " << refusal.lastError;
    DCB after{};
    GetCommState(handle, &after);
    // Looks at rate, size, parity, stop bits and flow control together: a port that set the rate
    // first and then failed on the stop bits would show 19200 here in place of 91200.
    if (after.BaudRate != 91200 || after.ByteSize != 8 || after.Parity != NOPARITY || after.StopBits != ONESTOPBIT ||
        after.fOutX != 0 || after.fInX != 0)
        return ::testing::AssertionFailure() << "refused, but the port changed: " << after.BaudRate << " baud, "
                                             << int{after.ByteSize} << " data bits, parity " << int{after.Parity}
                                             << ", stop bits " << int{after.StopBits} << ", fOutX " << after.fOutX;
    return ::testing::AssertionSuccess();
}

// The child has two ways to report: its exit code, and a line on stderr. The parent checks both,
// and the line carries the reason when the result is a failure.
[[noreturn]] void ExitWithRefusal(HANDLE handle, const Refusal& refusal)
{
    const ::testing::AssertionResult result = RefusedAndLeftAsItWas(handle, refusal);
    std::fprintf(stderr, "%s\n", result ? "left as it was" : result.message());
    std::exit(result ? 0 : 1);
}

class TtyRefusedSettingTest : public TtyPortTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TtyRefusedSettingTest, IsRefusedAndLeavesThePortAsItWas)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    // The child takes the filter with it when it exits, so the tests that run later in this
    // process can still change their ports.
    if (GetParam().byTheKernel)
        EXPECT_EXIT(ExitWithRefusal(handle_, GetParam()), ::testing::ExitedWithCode(0), "left as it was");
    else
        EXPECT_TRUE(RefusedAndLeftAsItWas(handle_, GetParam()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, TtyRefusedSettingTest,
    ::testing::Values(Refusal{"BaudZero", [](DCB& d) { d.BaudRate = 0; }},
                      Refusal{"FourDataBits", [](DCB& d) { d.ByteSize = 4; }},
                      Refusal{"NineDataBits", [](DCB& d) { d.ByteSize = 9; }},
                      Refusal{"UnknownParity", [](DCB& d) { d.Parity = 5; }},
                      Refusal{"UnknownStopBits", [](DCB& d) { d.StopBits = 3; }},
                      Refusal{"OneAndAHalfStopBitsWithEightDataBits", [](DCB& d) { d.StopBits = ONE5STOPBITS; }},
                      Refusal{"RateStopBitsAndXonTheKernelRefuses",
                              [](DCB& d) {
                                  // All four values differ from the good DCB: the rate from 91200,
                                  // two stop bits from one, and both flow control flags from off.
                                  d.BaudRate = 19200;
                                  d.StopBits = TWOSTOPBITS;
                                  d.fOutX = 1;
                                  d.fInX = 1;
                              },
                              true, ERROR_GEN_FAILURE}),
    RowName<Refusal>);
// clang-format on

// After OpenPort's SetCommState the control modes read back as set, while
// the flow control is read off the tty, whoever changed it.
TEST_F(TtyPortTest, ReportsTheControlModesLastSetAndTheFlowControlTheTtyHolds)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb = State();
    ASSERT_TRUE(BuildCommDCBA("com7:91200,N,8,1", &dcb));
    *reinterpret_cast<DWORD*>(reinterpret_cast<char*>(&dcb) + 8) = 1;  // the flag word, as OpenPort writes it
    // Only the lowest bit of the flag word, fBinary, is set, so the two-bit DTR and RTS fields are
    // 0, which is DISABLE, and all flow control is off.
    ASSERT_TRUE(SetCommState(handle_, &dcb));

    DCB got = State();
    EXPECT_EQ(got.fDtrControl, DTR_CONTROL_DISABLE);
    EXPECT_EQ(got.fRtsControl, RTS_CONTROL_DISABLE);
    EXPECT_EQ(got.fOutX, 0u);
    EXPECT_EQ(got.fOutxCtsFlow, 0u);

    // Changes the terminal behind the port's back, as another program could. A DCB kept from the
    // last SetCommState would still show the flow control as off.
    pty_.Change([](termios& t) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cflag |= CRTSCTS;
    });
    got = State();
    EXPECT_EQ(got.fOutX, 1u);
    EXPECT_EQ(got.fInX, 1u);
    EXPECT_EQ(got.fOutxCtsFlow, 1u);
    // termios has no place for the DTR and RTS modes, so the change above cannot have altered them
    // and the last ones set must still be reported.
    EXPECT_EQ(got.fDtrControl, DTR_CONTROL_DISABLE);
    EXPECT_EQ(got.fRtsControl, RTS_CONTROL_DISABLE);

    // Two modes that are neither plain on nor plain off; both must be kept as given, even on a pty
    // without modem lines.
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    ASSERT_TRUE(SetCommState(handle_, &dcb));
    got = State();
    EXPECT_EQ(got.fDtrControl, DTR_CONTROL_HANDSHAKE);
    EXPECT_EQ(got.fRtsControl, RTS_CONTROL_TOGGLE);
}

// COM2=/dev/tty from a shell makes the user's terminal the port: closing it
// must give the terminal back as it was, not raw.
TEST_F(TtyPortTest, ClosingPutsBackTheSettingsThePortHadWhenOpened)
{
    // Makes the pty an ordinary interactive terminal first, so that putting the settings back
    // differs visibly from leaving it raw.
    pty_.Change([](termios& t) {
        t.c_lflag |= ICANON | ECHO | ISIG;
        t.c_oflag |= OPOST;
        cfsetspeed(&t, B38400);
    });
    // Taken after the change above and before the open, so it is exactly what the port finds.
    const termios before = pty_.Settings();
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb = State();
    dcb.BaudRate = 91200;
    ASSERT_TRUE(SetCommState(handle_, &dcb));
    // Without this check the test would also pass if opening never changed the terminal, and there
    // would be nothing to put back.
    ASSERT_EQ(pty_.Settings().c_lflag & ICANON, 0u) << "the open port runs raw";
    ASSERT_TRUE(CloseHandle(handle_));
    // The port is closed already; this keeps TearDown from closing it again.
    handle_ = INVALID_HANDLE_VALUE;

    const termios after = pty_.Settings();
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    // A raw setting usually changes these two as well, and on a line-edited terminal some systems
    // keep other control characters in the same slots.
    EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    EXPECT_EQ(after.c_cc[VTIME], before.c_cc[VTIME]);
}

// --- timeouts ---------------------------------------------------------------

struct ReadTimeouts {
    const char* name;
    // In milliseconds, in the order of the struct: read interval, read multiplier, read constant,
    // then the two for writing, which are 0 in every row.
    COMMTIMEOUTS timeouts;
    // 1 makes a read wait for a first byte; 0 lets it return with nothing.
    cc_t vmin;
    // In tenths of a second: 2000 ms is 20, and 250 ms, two and a half tenths, becomes 3. 60000 ms
    // would be 600, more than the one byte holds, so it stops at 255 and does not wrap.
    cc_t vtime;
};

void PrintTo(const ReadTimeouts& row, std::ostream* out)
{
    *out << row.name;
}

class TtyTimeoutsTest : public TtyPortTest, public ::testing::WithParamInterface<ReadTimeouts> {};

TEST_P(TtyTimeoutsTest, MapToTheReadTimerAndLeaveTheRestAlone)
{
    const ReadTimeouts& row = GetParam();
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    DCB dcb = State();
    // An unusual rate is set first, so that timeouts which reset the speed while writing the
    // terminal's settings are caught below.
    dcb.BaudRate = 91200;
    ASSERT_TRUE(SetCommState(handle_, &dcb));

    COMMTIMEOUTS timeouts = row.timeouts;
    ASSERT_TRUE(SetCommTimeouts(handle_, &timeouts));
    const termios seen = pty_.Settings();
    EXPECT_EQ(seen.c_cc[VMIN], row.vmin);
    EXPECT_EQ(seen.c_cc[VTIME], row.vtime);

    // Neither the rate nor a later SetCommState disturbs the timer.
    EXPECT_EQ(State().BaudRate, 91200u);
    // Now the other way round: a new rate also rewrites the terminal's settings, and the timer
    // must come through that unchanged.
    dcb.BaudRate = 9600;
    ASSERT_TRUE(SetCommState(handle_, &dcb));
    EXPECT_EQ(pty_.Settings().c_cc[VMIN], row.vmin);
    EXPECT_EQ(pty_.Settings().c_cc[VTIME], row.vtime);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Reads, TtyTimeoutsTest,
    ::testing::Values(ReadTimeouts{"ReturnAtOnce", {kMaxDword, 0, 0, 0, 0}, 0, 0},
                      ReadTimeouts{"NoTimeoutsBlockForAByte", {0, 0, 0, 0, 0}, 1, 0},
                      ReadTimeouts{"GapBetweenBytes", {250, 0, 0, 0, 0}, 1, 3},
                      ReadTimeouts{"TotalWaitForFirstByte", {0, 0, 2000, 0, 0}, 0, 20},
                      ReadTimeouts{"AtOnceOrUpToTotal", {kMaxDword, 0, 500, 0, 0}, 0, 5},
                      ReadTimeouts{"LongGapClampsToTheLongestTimer", {60000, 0, 0, 0, 0}, 1, 255}),
    RowName<ReadTimeouts>);
// clang-format on

// --- exclusive use ----------------------------------------------------------

TEST_F(TtyPortTest, HeldPortIsRefusedUntilClosed)
{
    // A marker value, so that ERROR_SUCCESS afterwards proves that the open wrote it and it was
    // not just left there.
    SetLastError(kUntouched);
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "an open that succeeds clears the last error";
    // Called directly and not through Open(), which would overwrite handle_ and lose the port that
    // is being held.
    EXPECT_EQ(OpenPort(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a busy port is denied";

    std::string error;
    // The same refusal from the backend itself, which returns null and explains it in words where
    // the Win32 call has only an error code.
    EXPECT_EQ(win32::OpenTtyPort(pty_.Path(), error), nullptr);
    EXPECT_EQ(error, "busy - another program has it open");

    ASSERT_TRUE(CloseHandle(handle_));
    // Goes into handle_ so that TearDown closes the reopened port.
    handle_ = OpenPort();
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
}

// A device the user may not open (not in the dialout group) is denied, as a
// busy one is; the kernel refuses the open in a child process.
[[noreturn]] void ExitWithLastErrorOfAForbiddenOpen()
{
    // From here on the process can open nothing, so this is left to a child and the port is the
    // only thing it tries afterwards. EACCES is what open gives when permission is missing.
    if (!KernelRefusesOpen(EACCES)) {
        std::fprintf(stderr, "the kernel took no seccomp filter\n");
        std::exit(1);
    }
    const HANDLE handle = OpenPort();
    std::fprintf(stderr, "%s, last error %u\n", handle == INVALID_HANDLE_VALUE ? "refused" : "opened",
                 static_cast<unsigned>(GetLastError()));
    // Exits with 0 whether the open was refused or not, since the printed line carries the
    // outcome: an open that went through prints "opened" and fails the parent's match. Exit code 1
    // is kept for a filter that could not be set.
    std::exit(0);
}

TEST_F(TtyPortTest, ForbiddenPortIsDenied)
{
    EXPECT_EXIT(ExitWithLastErrorOfAForbiddenOpen(), ::testing::ExitedWithCode(0),
                "refused, last error " + std::to_string(ERROR_ACCESS_DENIED));
}

// --- what is no serial port -------------------------------------------------

struct NoPort {
    const char* name;
    // Makes the thing to be opened and returns its path. It is given the test's temporary
    // directory, so files and FIFOs it creates stay in there.
    std::string (*Make)(const TempDir&);
    const char* reason;
};

void PrintTo(const NoPort& row, std::ostream* out)
{
    *out << row.name;
}

// Needs no pty, so it does not build on TtyPortTest; each row brings its own path.
class TtyNoPortTest : public ::testing::TestWithParam<NoPort> {};

TEST_P(TtyNoPortTest, IsRefusedAtOpenWithAReason)
{
    const NoPort& row = GetParam();
    // Has to outlive both opens below, which expect the path to lead to what the row made.
    TempDir dir;
    const std::string path = row.Make(dir);
    // Covers both opens: a FIFO opened in blocking mode for one direction waits until someone
    // opens the other end, and here nobody does.
    HangGuard guard(10);

    std::string error;
    EXPECT_EQ(win32::OpenTtyPort(path, error), nullptr);
    EXPECT_EQ(error, row.reason);

    // The same path again, now as a COM port. The detailed reasons above all become one error code
    // on this way in.
    ScopedEnv env("COM7", path);
    SetLastError(kUntouched);
    const HANDLE handle = OpenPort();
    EXPECT_EQ(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << "what is no serial port is, to a COM name, no device";
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, TtyNoPortTest,
    ::testing::Values(
        NoPort{"RegularFile",
               [](const TempDir& dir) {
                   const std::string path = dir.File("plain");
                   // Only the file's existence matters, so the descriptor is closed as soon as
                   // O_CREAT has made it.
                   close(open(path.c_str(), O_CREAT | O_WRONLY, 0600));
                   return path;
               },
               "not a serial port (a regular file)"},
        NoPort{"Directory", [](const TempDir& dir) { return dir.Path().string(); }, "not a serial port (a directory)"},
        NoPort{"DevNull", [](const TempDir&) { return std::string("/dev/null"); },
               "not a serial port (a character device that is no terminal)"},
        NoPort{"Fifo",
               [](const TempDir& dir) {
                   const std::string path = dir.File("fifo");
                   mkfifo(path.c_str(), 0600);
                   return path;
               },
               "not a serial port (a FIFO)"},
        NoPort{"MissingPath", [](const TempDir& dir) { return dir.File("ttyUSB9"); },
               "No such device - is the adapter plugged in?"},
        NoPort{"FileUsedAsDirectory", [](const TempDir&) { return std::string("/dev/null/ttyUSB0"); },
               "No such device - a part of the path is not a directory"},
        NoPort{"EmptyPath", [](const TempDir&) { return std::string(); }, "No such device - the path is empty"},
        NoPort{"TenThousandCharacters", [](const TempDir&) { return "/" + std::string(9999, 'a'); }, "path too long"}),
    RowName<NoPort>);

// --- modem lines, which a pty does not have ---------------------------------

// As under Wine: a pty's missing modem lines are a request the port does not support.
TEST_F(TtyPortTest, LineCallsOnAPtyFailQuietly)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    for (DWORD function : {SETDTR, CLRDTR, SETRTS, CLRRTS}) {
        // Set again for each function, so that the error left by one refused call does not count
        // for the next.
        SetLastError(kUntouched);
        EXPECT_FALSE(EscapeCommFunction(handle_, function)) << "function " << function;
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << "function " << function;
    }

    // Starts as a value that is no real status, so the 0 found afterwards must have been written
    // by the failing call.
    DWORD status = 0xABCDu;
    SetLastError(kUntouched);
    EXPECT_FALSE(GetCommModemStatus(handle_, &status));
    EXPECT_EQ(status, 0u) << "a port that cannot tell its lines reports none on";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

    // The port is still usable afterwards.
    EXPECT_EQ(State().fBinary, 1u);
}

TEST_F(TtyPortTest, UnknownEscapeCodesAreRefused)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    // 0 and 10 lie just outside the codes Windows defines, which run from 1 to 9. SETXOFF, SETXON
    // and 7 are among those, but this port does not carry them out and refuses them like the
    // unknown ones.
    for (DWORD function : {DWORD{0}, SETXOFF, SETXON, DWORD{7}, DWORD{10}, kMaxDword}) {
        SetLastError(kUntouched);
        EXPECT_FALSE(EscapeCommFunction(handle_, function)) << "function " << function;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "function " << function;
    }
}

TEST_F(TtyPortTest, TraceOfAPtyStartsWithoutMadeUpLevels)
{
    TempDir dir;
    const std::string tracePath = dir.File("com7.vcd");
    {
        ScopedEnv trace("COM7_TRACE", tracePath);
        ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
        // Closed inside the block, before the trace file is read.
        ASSERT_TRUE(CloseHandle(handle_));
        handle_ = INVALID_HANDLE_VALUE;
    }
    // A simulated port's trace begins with the levels at open; a pty has no lines to read, so not
    // even a first record may appear.
    EXPECT_TRUE(ReadVcd(tracePath).records.empty());
}

// --- handles that are not open ----------------------------------------------

TEST_F(TtyPortTest, EveryCallOnAHandleThatIsNotOpenFails)
{
    // Kept out of handle_, because the test closes it itself and TearDown must not try again.
    const HANDLE closed = OpenPort();
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    DCB before{};
    ASSERT_TRUE(GetCommState(closed, &before)) << "the last handle used is the one closed";
    ASSERT_TRUE(CloseHandle(closed));

    const HANDLE neverIssued = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7fff0000u));
    // Four ways not to be open: null, the value a failed open returns, a handle that was valid a
    // moment ago, and a number that was not obtained from an open.
    for (HANDLE handle : {HANDLE{nullptr}, INVALID_HANDLE_VALUE, closed, neverIssued}) {
        DCB dcb{};
        // A framing that a port would take, so a refusal can only come from the handle; a rate of
        // 0 would be an error of its own.
        dcb.BaudRate = 9600;
        dcb.ByteSize = 8;
        COMMTIMEOUTS timeouts{};
        DWORD status = 0xABCDu;
        // The call is an argument, so it has run by the time the body starts, and GetLastError
        // reads that call's error.
        const auto failsWithInvalidHandle = [handle](const char* call, BOOL result) {
            EXPECT_FALSE(result) << call << " on " << handle;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call << " on " << handle;
            // Puts the marker back for the next call, which must then set the error itself.
            SetLastError(kUntouched);
        };
        SetLastError(kUntouched);
        failsWithInvalidHandle("GetCommState", GetCommState(handle, &dcb));
        failsWithInvalidHandle("SetCommState", SetCommState(handle, &dcb));
        failsWithInvalidHandle("SetCommTimeouts", SetCommTimeouts(handle, &timeouts));
        failsWithInvalidHandle("EscapeCommFunction", EscapeCommFunction(handle, SETDTR));
        failsWithInvalidHandle("GetCommModemStatus", GetCommModemStatus(handle, &status));
        // Unlike a pty that has no lines, where a failing call writes 0, a handle with no port
        // behind it leaves the caller's variable alone.
        EXPECT_EQ(status, 0xABCDu) << "no port, no status written";
        failsWithInvalidHandle("CloseHandle", CloseHandle(handle));
    }
}

TEST_F(TtyPortTest, SecondCloseFails)
{
    ASSERT_NE(Open(), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(handle_));
    // handle_ is deliberately still the old value, so this is a true second close of the same
    // handle; it is reset only afterwards, for TearDown.
    EXPECT_FALSE(CloseHandle(handle_));
    handle_ = INVALID_HANDLE_VALUE;
}

}  // namespace
