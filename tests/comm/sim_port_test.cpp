// The simulated adapter as a Win32 port: its state, its exclusivity, what it
// does to the bus when the DCB moves the lines, its trace, and a vanishing adapter.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fresh_program.h"
#include "port_setting.h"
#include "scoped_env.h"
#include "sim_bench.h"
#include "sim_port.h"
#include "temp_dir.h"
#include "vcd_reader.h"
#include "win32_comm.h"

namespace {

// Opens COM2 through the Win32 functions and keeps a list of the handles still open. A test closes
// through Close() when the closing itself matters; whatever is left goes in TearDown, before
// program_ is destroyed.
class SimPort : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, which only leaves the test body, so a port held at that
    // moment is not still held when the next test wants it.
    void TearDown() override
    {
        for (HANDLE handle : opened_)
            CloseHandle(handle);
    }

    HANDLE Open()
    {
        // Share mode 0 and OPEN_EXISTING are what Windows demands for a communications port, so
        // the simulated port is opened as a real one would be.
        HANDLE handle = CreateFileA("COM2", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // A refused open is a result some tests want, and INVALID_HANDLE_VALUE must not end up in
        // the list that TearDown closes.
        if (handle != INVALID_HANDLE_VALUE)
            opened_.push_back(handle);
        return handle;
    }

    void Close(HANDLE handle)
    {
        // Taken off the list before the close, whatever the close returns, so that TearDown does
        // not close the same handle a second time.
        std::erase(opened_, handle);
        EXPECT_TRUE(CloseHandle(handle));
    }

private:
    FreshProgram program_{FreshProgram::Level::Nothing, std::nullopt};
    std::vector<HANDLE> opened_;
};

TEST_F(SimPort, OpensAsAFreshPortAt9600Baud8N1WithBothLinesRaised)
{
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fDtrControl, DTR_CONTROL_ENABLE);
    EXPECT_EQ(dcb.fRtsControl, RTS_CONTROL_ENABLE);
    DWORD status = 0;
    ASSERT_TRUE(GetCommModemStatus(port, &status));
    // The status is compared as a whole, not masked, so DSR, ring or carrier detect showing up
    // beside CTS would fail the test too.
    EXPECT_EQ(status, MS_CTS_ON) << "SDA is released, and there are no other modem lines";
}

// One framing to ask for, and whether the port takes it. The flag also picks which DCB must be
// read back: the one asked for, or the one from before the call.
struct StateCase {
    DWORD baud;
    BYTE byteSize;
    BYTE parity;
    BYTE stopBits;
    bool accepted;
};

void PrintTo(const StateCase& state, std::ostream* out)
{
    *out << state.baud << " baud, " << int(state.byteSize) << " bits, parity " << int(state.parity) << ", stop bits "
         << int(state.stopBits) << (state.accepted ? ": kept" : ": refused");
}

// Adds the parameter through WithParamInterface, because SimPort already derives from
// ::testing::Test and TestWithParam would bring in that base twice.
class SimPortState : public SimPort, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SimPortState, KeepsWhatAPortCouldTakeAndRefusesTheRest)
{
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    // Copied before the fields are changed; this is what a refused call must leave in place.
    const DCB before = dcb;
    dcb.BaudRate = GetParam().baud;
    dcb.ByteSize = GetParam().byteSize;
    dcb.Parity = GetParam().parity;
    dcb.StopBits = GetParam().stopBits;
    // BOOL promises only zero or non-zero, so it is turned into a bool before it is compared with
    // the flag.
    EXPECT_EQ(SetCommState(port, &dcb) != FALSE, GetParam().accepted);

    DCB after{};
    ASSERT_TRUE(GetCommState(port, &after));
    // 91200 baud 8N1 must read back as asked. 9600 baud with 8 data bits and ONE5STOPBITS is
    // refused, so the port must still show the fresh 9600 8N1. The stop bits depend on the size:
    // with 5 data bits one and a half are taken and two are refused.
    const DCB& expected = GetParam().accepted ? dcb : before;
    EXPECT_EQ(after.BaudRate, expected.BaudRate);
    EXPECT_EQ(after.ByteSize, expected.ByteSize);
    EXPECT_EQ(after.Parity, expected.Parity);
    EXPECT_EQ(after.StopBits, expected.StopBits);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(States, SimPortState,
                         ::testing::Values(StateCase{91200, 8, NOPARITY, ONESTOPBIT, true},
                                           StateCase{110, 5, 4, ONE5STOPBITS, true},
                                           StateCase{9600, 7, EVENPARITY, TWOSTOPBITS, true},
                                           StateCase{9600, 8, NOPARITY, ONE5STOPBITS, false},
                                           StateCase{9600, 5, NOPARITY, TWOSTOPBITS, false},
                                           StateCase{0, 8, NOPARITY, ONESTOPBIT, false},
                                           StateCase{9600, 4, NOPARITY, ONESTOPBIT, false},
                                           StateCase{9600, 9, NOPARITY, ONESTOPBIT, false},
                                           StateCase{9600, 8, 5, ONESTOPBIT, false},
                                           StateCase{9600, 8, NOPARITY, 3, false}));
// clang-format on

TEST_F(SimPort, IsHeldExclusivelyUntilClosed)
{
    HANDLE first = Open();
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // Asked for while the first handle is still held. The failed open adds nothing to the list, so
    // Close(first) leaves it empty.
    EXPECT_EQ(Open(), INVALID_HANDLE_VALUE);
    Close(first);
    // This handle is not kept by the test; Open() has listed it, and TearDown closes it.
    EXPECT_NE(Open(), INVALID_HANDLE_VALUE);
}

// DTR drives the data line and RTS the clock. On I2C, data falling while the clock is high is a
// start, and data rising while it is high is a stop, so one SetCommState that moves both lines
// must not pass through either state.
TEST_F(SimPort, LoweringBothLinesThroughTheDcbMakesNoBusCondition)
{
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    sim::SimBench* bench = sim::FindBench("COM2");
    ASSERT_NE(bench, nullptr);

    DCB dcb{};
    ASSERT_TRUE(GetCommState(port, &dcb));
    // Going down, the clock must not fall after the data: DTR first, with RTS still high, would be
    // a start.
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    ASSERT_TRUE(SetCommState(port, &dcb));
    EXPECT_EQ(bench->bus.Levels(), (sim::BusLevels{false, false}));

    // Going up it is the other way round: with RTS high first, the later rise of DTR would be a
    // stop.
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    ASSERT_TRUE(SetCommState(port, &dcb));
    EXPECT_EQ(bench->bus.Levels(), (sim::BusLevels{true, true}));

    EXPECT_EQ(bench->checker.FrameCount(), 0u) << "no start was seen";
    // The levels alone would not show a wrong order, since they end up the same either way; the
    // checker's counts cover what happened in between.
    EXPECT_EQ(bench->checker.ViolationCount(), 0u);
}

TEST_F(SimPort, TheBenchOutlivesTheHandleAndTheCardKeepsItsOutputs)
{
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    sim::SimBench* bench = sim::FindBench("COM2");
    ASSERT_NE(bench, nullptr);
    // Both lines are up on a fresh port, so lowering DTR alone is data falling under a high clock.
    // The handle is then closed in the middle of a transfer.
    ASSERT_TRUE(EscapeCommFunction(port, CLRDTR));  // a start
    Close(port);

    // The pointers are compared, so a new bench that merely looks the same would not pass.
    EXPECT_EQ(sim::FindBench("COM2"), bench);
    EXPECT_EQ(bench->bus.Levels(), (sim::BusLevels{true, true})) << "closing lets go of both lines";
    ASSERT_NE(bench->card, nullptr);
    // A start with no byte after it writes nothing to the card, so all eight outputs are still
    // high.
    EXPECT_EQ(bench->card->Outputs(), 0xFF);
}

// The kept bench is for the same setting only: opened again on an empty bus,
// the port has no card on it, and on sim again a card that has seen nothing.
TEST_F(SimPort, ABenchOfTheOtherKindIsMadeAnewAtTheNextOpen)
{
    // Opens and closes once under the fixture's own setting, so that a bench is already there when
    // the setting changes.
    Close(Open());
    {
        // The setting holds for this block only; the open after it sees the earlier one again.
        ScopedEnv empty("COM2", "sim:empty");
        HANDLE port = Open();
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        ASSERT_NE(sim::FindBench("COM2"), nullptr);
        EXPECT_EQ(sim::FindBench("COM2")->card, nullptr);
        // Must happen before the next Open(): the port is exclusive, and a handle still held would
        // make that open fail.
        Close(port);
    }
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    ASSERT_NE(sim::FindBench("COM2")->card, nullptr);
    EXPECT_EQ(sim::FindBench("COM2")->card->FramesReceived(), 0u);
    Close(port);
}

// A call that is handed no place for its answer fails with the parameter
// error, as Windows' do, and never writes through the missing pointer.
TEST_F(SimPort, ACallWithoutItsPointerFailsWithTheParameterError)
{
    HANDLE port = Open();
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // The lambdas capture nothing, so they convert to plain function pointers, and calls with
    // different parameter types fit one table and one loop.
    const struct {
        const char* call;
        BOOL (*make)(HANDLE);
    } calls[] = {
        {"GetCommState", [](HANDLE h) { return GetCommState(h, nullptr); }},
        {"SetCommState", [](HANDLE h) { return SetCommState(h, nullptr); }},
        {"GetCommTimeouts", [](HANDLE h) { return GetCommTimeouts(h, nullptr); }},
        {"SetCommTimeouts", [](HANDLE h) { return SetCommTimeouts(h, nullptr); }},
        {"GetCommModemStatus", [](HANDLE h) { return GetCommModemStatus(h, nullptr); }},
    };
    for (const auto& call : calls) {
        // Cleared on each pass; otherwise the error left by the row before could pass for the one
        // this call should set.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(call.make(port)) << call.call;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << call.call;
    }
    Close(port);
}

// The card's panel and the demo's report find the card by the port that was
// opened, whatever its name.
TEST_F(SimPort, TheOpenSimulatedBenchIsTheOneOfThePortOpenedLast)
{
    // With no port open there is no bench to name, so the answer starts as null, and it must be
    // null again at the end.
    EXPECT_EQ(win32::OpenSimulatedBench(), nullptr);
    HANDLE com2 = Open();
    ASSERT_NE(com2, INVALID_HANDLE_VALUE);
    EXPECT_EQ(win32::OpenSimulatedBench(), sim::FindBench("COM2"));

    ScopedEnv com4("COM4", "sim:empty");
    HANDLE other = CreateFileA("\\\\.\\COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    ASSERT_NE(sim::FindBench("COM4"), nullptr);
    EXPECT_EQ(win32::OpenSimulatedBench(), sim::FindBench("COM4"));
    EXPECT_TRUE(CloseHandle(other));
    // Closing the newer port does not clear the answer: it goes back to COM2, which was opened
    // earlier and is still open.
    EXPECT_EQ(win32::OpenSimulatedBench(), sim::FindBench("COM2"));
    Close(com2);
    EXPECT_EQ(win32::OpenSimulatedBench(), nullptr);
}

TEST_F(SimPort, TheTraceShowsTheCardPullingSdaAsCts)
{
    TempDir dir;
    const std::string path = dir.File("com2.vcd");
    {
        // The variable must be set before the open. The port is closed inside this block as well,
        // so the file is read only after the port has let go of it.
        ScopedEnv trace("COM2_TRACE", path);
        HANDLE port = Open();
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        // Start, then the address byte 0x70 (0111 0000), up to the eighth clock's fall.
        EscapeCommFunction(port, CLRDTR);
        // The clock goes low before the first bit, because data may change only while the clock is
        // low; a change under a high clock would be another start or a stop.
        EscapeCommFunction(port, CLRRTS);
        // Most significant bit first. Each pass sets DTR with the clock low, then raises and
        // lowers RTS, so eight passes give eight clocks and leave the clock low for the
        // acknowledge.
        for (bool bit : {false, true, true, true, false, false, false, false}) {
            EscapeCommFunction(port, bit ? SETDTR : CLRDTR);
            EscapeCommFunction(port, SETRTS);
            EscapeCommFunction(port, CLRRTS);
        }
        EscapeCommFunction(port, SETDTR);  // SDA to the card, which holds it low
        DWORD status = 0;
        EXPECT_TRUE(GetCommModemStatus(port, &status));
        // DTR is raised, so the host has let go of the data line; CTS off therefore means that the
        // card is pulling it low.
        EXPECT_EQ(status & MS_CTS_ON, 0u) << "acknowledged";
        EscapeCommFunction(port, SETRTS);
        EscapeCommFunction(port, CLRRTS);  // the card lets go as the acknowledge clock falls
        Close(port);
    }
    const VcdTrace trace = ReadVcd(path);
    const std::vector<std::string> words = CallWords(trace, {"DTR", "CTS"});
    // Needed before the iterators below: three words are taken from the front and three from the
    // back, and with fewer than six these would overlap or run outside the vector.
    ASSERT_GE(words.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 3),
              (std::vector<std::string>{"DTR=1", "CTS=1", "DTR=0"}))
        << "the levels at open, then the start";
    // The last address bit is 0, so the card's acknowledge shows only once DTR
    // lets go; its release, which no call makes, is in the trace all the same.
    const std::vector<std::string> tail(words.end() - 3, words.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"DTR=1", "CTS=0", "CTS=1"}));
}

// Both lines are traced here, so a refused call that still left a record for DTR or RTS would show
// as an extra word.
TEST_F(SimPort, TheTraceShowsOnlyTheLineChangesTheAdapterMade)
{
    TempDir dir;
    const std::string path = dir.File("com2.vcd");
    {
        // The count starts at 1, and opening the port uses none of it: the first two line calls
        // work, the third fails, and so does every one after it.
        ScopedEnv vanishing("COM2", "sim:fail-from=3");
        ScopedEnv trace("COM2_TRACE", path);
        HANDLE port = Open();
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(EscapeCommFunction(port, CLRDTR));
        EXPECT_TRUE(EscapeCommFunction(port, SETDTR));
        EXPECT_FALSE(EscapeCommFunction(port, CLRDTR));
        // A fourth call, on the other line, shows that the failure lasts and is not a single
        // refusal of call number three.
        EXPECT_FALSE(EscapeCommFunction(port, CLRRTS));
        // Close() expects success, so the handle of a vanished adapter must still close normally.
        Close(port);
    }
    const VcdTrace trace = ReadVcd(path);
    // DTR=1 and RTS=1 are the levels at open, and DTR=0 and DTR=1 the two calls that worked. RTS
    // has no second word because CLRRTS was refused.
    EXPECT_EQ(CallWords(trace, {"DTR", "RTS"}), (std::vector<std::string>{"DTR=1", "RTS=1", "DTR=0", "DTR=1"}))
        << "the calls after the adapter vanished moved nothing";
}

// One value of the port's variable and what BackingOf must make of it. Fields left out of a row
// keep their defaults, so most rows give only the setting, the kind and the failing call.
struct BackingCase {
    // nullopt stands for a variable that is not set at all, which gives a simulated card.
    std::optional<std::string> setting;
    win32::PortBacking::Kind kind;
    // 0 means that no call is set to fail, which is why sim:fail-from=0 is refused. The largest
    // value taken is 18446744073709551615, the top of 64 bits; one more is out of range instead of
    // wrapping round to 0.
    std::uint64_t failFrom;
    const char* says = "";  // words the problem holds, for Kind::Invalid
    // One bit for each pin. The mask may be written in decimal or hex: 130 is 0x82, so pins 1 and
    // 7, while 256 needs a ninth bit and is refused.
    std::uint8_t pinsHeldLow = 0;
};

// Control bytes of a setting shown as \xNN, so that test lists stay readable.
void PrintTo(const BackingCase& row, std::ostream* out)
{
    // Has to come first, since the loop below dereferences the optional.
    if (!row.setting) {
        *out << "unset";
        return;
    }
    *out << '"';
    // Read as unsigned char: where plain char is signed, bytes from 0x80 up would be negative and
    // c >> 4 would index outside the digits.
    for (unsigned char c : *row.setting) {
        // The upper bound takes in DEL and all bytes above it, so UTF-8 letters are printed as
        // escapes here too.
        if (c < 0x20 || c >= 0x7F) {
            const char digits[] = "0123456789ABCDEF";
            *out << "\\x" << digits[c >> 4] << digits[c & 0xF];
        } else {
            *out << c;
        }
    }
    *out << '"';
}

class Backing : public ::testing::TestWithParam<BackingCase> {};

TEST_P(Backing, TheVariableNamedAfterThePortSaysWhatBacksIt)
{
    // Must stay alive across the BackingOf call, which looks at the variable when it is called.
    ScopedEnv env("COM5", GetParam().setting);
    const win32::PortBacking backing = win32::BackingOf("COM5");
    EXPECT_EQ(backing.kind, GetParam().kind);
    EXPECT_EQ(backing.failFrom, GetParam().failFrom);
    EXPECT_EQ(backing.pinsHeldLow, GetParam().pinsHeldLow);
    // Only a refused setting has its explanation checked. It must name the port as well as the
    // reason, so that a user with several ports set knows which one to correct.
    if (backing.kind == win32::PortBacking::Kind::Invalid) {
        EXPECT_NE(backing.problem.find("COM5"), std::string::npos) << backing.problem;
        // The row with an escape byte expects sim\x1B[2J in the text, so the message shows the
        // setting in escaped form and does not send the byte to the terminal.
        EXPECT_NE(backing.problem.find(GetParam().says), std::string::npos) << backing.problem;
    }
}

using Kind = win32::PortBacking::Kind;
// A setting that is not understood, empty or not, is answered with the one list of what may be set.
TEST(BackingWords, EverySettingNotUnderstoodListsTheSameValidSettings)
{
    const std::string valid = "sim, sim:empty, sim:fail-from=N, sim:pins-low=MASK or a tty path such as /dev/ttyUSB0";
    for (const char* setting : {"", "SIM", "ttyUSB0"}) {
        ScopedEnv env("COM5", setting);
        const std::string problem = win32::BackingOf("COM5").problem;
        // The whole list is looked for as one piece, so a change to the accepted settings or their
        // order must be made here too.
        EXPECT_NE(problem.find(valid), std::string::npos) << problem;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Settings, Backing,
                         ::testing::Values(BackingCase{std::nullopt, Kind::SimulatedCard, 0},
                                           BackingCase{"sim", Kind::SimulatedCard, 0},
                                           BackingCase{"sim:empty", Kind::SimulatedEmptyBus, 0},
                                           BackingCase{"sim:fail-from=1", Kind::SimulatedCard, 1},
                                           BackingCase{"sim:fail-from=62", Kind::SimulatedCard, 62},
                                           BackingCase{"sim:fail-from=007", Kind::SimulatedCard, 7},
                                           BackingCase{"sim:fail-from=18446744073709551615", Kind::SimulatedCard,
                                                       18446744073709551615u},
                                           BackingCase{"sim:fail-from=0", Kind::Invalid, 0, "out of range"},
                                           BackingCase{"sim:fail-from=18446744073709551616", Kind::Invalid, 0,
                                                       "out of range"},
                                           BackingCase{"sim:fail-from=99999999999999999999", Kind::Invalid, 0,
                                                       "out of range"},
                                           BackingCase{"sim:fail-from=", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim:fail-from=7x", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim:fail-from=99999999999999999999x", Kind::Invalid, 0,
                                                       "not understood"},
                                           BackingCase{"sim:fail-from=-1", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim:pins-low=0x02", Kind::SimulatedCard, 0, "", 0x02},
                                           BackingCase{"sim:pins-low=0XfF", Kind::SimulatedCard, 0, "", 0xFF},
                                           BackingCase{"sim:pins-low=0x0005", Kind::SimulatedCard, 0, "", 0x05},
                                           BackingCase{"sim:pins-low=130", Kind::SimulatedCard, 0, "", 0x82},
                                           BackingCase{"sim:pins-low=0", Kind::SimulatedCard, 0, "", 0x00},
                                           BackingCase{"sim:pins-low=0x100", Kind::Invalid, 0,
                                                       "more than the card's eight pins"},
                                           BackingCase{"sim:pins-low=256", Kind::Invalid, 0,
                                                       "more than the card's eight pins"},
                                           BackingCase{"sim:pins-low=0x", Kind::Invalid, 0,
                                                       "not understood - the mask is the pins held low"},
                                           BackingCase{"sim:pins-low=0x2g", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim:pins-low=", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim:pins-low=-1", Kind::Invalid, 0, "not understood"},
                                           BackingCase{"sim\x1b[2J", Kind::Invalid, 0,
                                                       "COM5=sim\\x1B[2J is not understood"},
                                           BackingCase{"SIM", Kind::Invalid, 0},
                                           BackingCase{"", Kind::Invalid, 0},
                                           BackingCase{"/dev/ttyUSB0", Kind::Tty, 0},
                                           BackingCase{"ttyUSB0", Kind::Invalid, 0}));
// clang-format on

}  // namespace
