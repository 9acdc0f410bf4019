// relaycardctl on a pty given the modem lines of a port wired to the
// simulated adapter and card (the modem-line stand-in), judged by the card's
// own log of the frames it saw: the adapter classes (CTS at once, CTS late,
// CTS always on, CTS unwired, lines refused), a port held by another program
// with and without --wait, and stop signals during a pulse and a count, after
// which the port's settings are as they were.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "file_text.h"
#include "full_fifo.h"
#include "pty.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;
using Settings = std::map<std::string, std::string>;

// Runs relaycardctl against a pseudo-terminal whose modem lines come from a preloaded library,
// then compares three records of each run: the exit status, the text it printed and the card's log
// of frames. Workbench holds the terminal and the directory of that log, and OnModemLines turns it
// into the child's environment. The adapter table covers ordinary runs to their end. The tests
// after it disturb a run from outside, by holding the port's lock, sending a signal or taking away
// standard output, and each disturbance waits for a sign that the child has reached the right
// point.
constexpr auto kDeadline = std::chrono::seconds(60);

// One per test, so the card's log and the terminal's settings start fresh. Members are destroyed
// in reverse order, so the terminal goes before the directory.
struct Workbench {
    TempDir dir;
    Pty pty;
    std::string CardLog() const { return dir.File("card.txt"); }
};

// COM2 and MODEM_LINES_PTY must name the same terminal, since the program opens the one and the
// preloaded library is told to serve the other.
EnvironmentChanges OnModemLines(const Workbench& bench, const Settings& settings)
{
    EnvironmentChanges changes{{"COM2", bench.pty.Path()},
                               {"COM2_TRACE", std::nullopt},
                               {"LD_PRELOAD", MODEM_LINES},
                               {"MODEM_LINES_PTY", bench.pty.Path()},
                               {"MODEM_LINES_REPORT", bench.CardLog()}};
    // Applied after the defaults above, so a row's setting wins over a default of the same name.
    for (const auto& [name, value] : settings)
        changes[name] = value;
    // Under AddressSanitizer the stand-in comes before its runtime: that is fine.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The runtime refuses to start when another library is loaded ahead of it, as LD_PRELOAD does
    // here, unless this option is 0. It is joined with a colon to options already set, which stay
    // in force; with none set, the value merely begins with a colon.
    changes["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";
    return changes;
}

// The exit statuses in the table: 0 when the card's read back agrees, 1 when the lines are refused
// or the address is not acknowledged, 2 when CTS cannot serve for reading back, 3 when the card
// acknowledged a byte but holds another.
struct AdapterCase {
    const char* name;
    Settings modemLines;
    std::vector<std::string> arguments;
    int exitStatus;
    // Shows the order of bus work as well as the values. For "off 1 2" the card is read first as
    // 0xFF, bits 0 and 1 are cleared, 0xFC is latched, and a second read confirms it. "set" needs
    // no first read, so its log starts with the latch.
    std::string cardLog;  // the card's log of the frames it saw, whole
    std::string output;   // standard output, whole
    std::string words;    // a part of the last line on standard error; empty: it says only the port's line
};

void PrintTo(const AdapterCase& adapterCase, std::ostream* out)
{
    *out << adapterCase.name;
}

const Settings kCtsAlwaysOn{{"MODEM_LINES_CTS", "always-on"}, {"MODEM_LINES_DRIVER", "cdc_acm"}};
// Must stay above kAdapterCases, whose rows join it into longer messages: within one source file
// such objects are initialised from top to bottom, and a table placed earlier would read a string
// not yet constructed.
const std::string kCannotReadBack = "COM2 reports CTS on whatever DTR does (CTS not wired to SDA, or a driver that "
                                    "reports it always on, as cdc_acm does), so SDA cannot be read back";

// clang-format off
const AdapterCase kAdapterCases[] = {
    {"cts_at_once_set", {}, {"set", "1", "3"}, 0, "frame: latched 0x05\nframe: read 0x05\n",
     "sent=0x05 relay1=on relay2=off relay3=on outputs=0x05\n", ""},
    {"cts_at_once_off", {}, {"off", "1", "2"}, 0, "frame: read 0xFF\nframe: latched 0xFC\nframe: read 0xFC\n",
     "sent=0xFC relay1=off relay2=off relay3=on outputs=0xFC\n", ""},
    {"usb_bridge_latency", Settings{{"MODEM_LINES_LATENCY_US", "200"}, {"MODEM_LINES_DRIVER", "ftdi_sio"}},
     {"byte", "0x5A"}, 0, "frame: latched 0x5A\nframe: read 0x5A\n",
     "sent=0x5A relay1=off relay2=on relay3=off outputs=0x5A\n", ""},
    // The slow clock: a stale CTS read at once would miss the acknowledges and the card's bits.
    {"cts_late_on", Settings{{"MODEM_LINES_CTS_CACHE_US", "3000"}, {"MODEM_LINES_DRIVER", "ch341-uart"}},
     {"off", "3"}, 0, "frame: read 0xFF\nframe: latched 0xFB\nframe: read 0xFB\n",
     "sent=0xFB relay1=on relay2=on relay3=off outputs=0xFB\n", ""},
    {"cts_late_status", Settings{{"MODEM_LINES_CTS_CACHE_US", "3000"}}, {"status"}, 0, "frame: read 0xFF\n",
     "relay1=on relay2=on relay3=on outputs=0xFF\n", ""},
    // Sent unconfirmed, said so, status 2.
    {"cts_always_on_set", kCtsAlwaysOn, {"set", "1", "3"}, 2, "frame: latched 0x05\n", "sent=0x05\n",
     "relaycardctl: 0x05 was sent but is not confirmed: " + kCannotReadBack},
    {"cts_always_on_byte", kCtsAlwaysOn, {"byte", "255"}, 2, "frame: latched 0xFF\n", "sent=0xFF\n",
     "relaycardctl: 0xFF was sent but is not confirmed: COM2 reports CTS on whatever DTR does"},
    // What needs the read moves nothing.
    {"cts_always_on_on", kCtsAlwaysOn, {"on", "2"}, 2, "", "",
     "relaycardctl: on needs the card read back, so nothing was sent: " + kCannotReadBack},
    {"cts_always_on_off", kCtsAlwaysOn, {"off", "2"}, 2, "", "",
     "relaycardctl: off needs the card read back, so nothing was sent: " + kCannotReadBack},
    {"cts_always_on_pulse", kCtsAlwaysOn, {"pulse", "1", "10ms"}, 2, "", "",
     "relaycardctl: pulse needs the card read back, so nothing was sent: " + kCannotReadBack},
    {"cts_always_on_status", kCtsAlwaysOn, {"status"}, 2, "", "",
     "relaycardctl: status needs the card read back, so nothing was sent: " + kCannotReadBack},
    {"cts_unwired_on", Settings{{"MODEM_LINES_CTS", "unwired"}}, {"on", "1"}, 2, "", "",
     "relaycardctl: on needs the card read back, so nothing was sent: COM2 reports CTS off whatever DTR does"},
    {"lines_refused", Settings{{"MODEM_LINES_REFUSE_LINES", "1"}, {"MODEM_LINES_DRIVER", "cdc_acm"}}, {"set", "1"},
     1, "", "",
     "COM2 refuses to set DTR and RTS (EscapeCommFunction(SETRTS) fails: The request is not supported (error "
     "50)), so the bus cannot be driven: use an adapter whose driver sets DTR and RTS - the relays have not moved"},
    // Acknowledged, but read back otherwise: both bytes said.
    {"pin_held_low_set", Settings{{"MODEM_LINES_PINS_LOW", "0x02"}}, {"set", "1", "2", "3"}, 3,
     "frame: latched 0x07\nframe: read 0x05\n", "sent=0x07 relay1=on relay2=off relay3=on outputs=0x05\n",
     "relaycardctl: sent 0x07 and the card acknowledged it, but it holds 0x05: an output is held low from outside"},
    {"card_elsewhere", Settings{{"MODEM_LINES_CARD", "0x74"}}, {"set", "2"}, 1, "", "",
     "the card did not acknowledge its address byte 0x70, so the relays may not have moved"},
};
// clang-format on

std::string LastLine(const std::string& text)
{
    // Trailing newlines are skipped before the line start is sought. For "a\nb\n", end is 2, the
    // newline before it is at 1, start becomes 2, and one character, "b", is returned.
    const std::size_t end = text.find_last_not_of('\n');
    // Reached for empty text and for text made only of newlines.
    if (end == std::string::npos)
        return "";
    const std::size_t newline = text.rfind('\n', end);
    const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
    return text.substr(start, end - start + 1);
}

// Moves on by one character after each match, so overlapping matches would count separately: "aa"
// is found twice in "aaa".
int TimesSaid(const std::string& text, const std::string& words)
{
    int times = 0;
    for (std::size_t at = text.find(words); at != std::string::npos; at = text.find(words, at + 1))
        ++times;
    return times;
}

class CtlOnAdapter : public ::testing::TestWithParam<AdapterCase> {};

// Each row runs in a Workbench of its own, so the whole log can be compared for equality: an extra
// frame fails the row just as a lost one does.
TEST_P(CtlOnAdapter, TheCardSeesTheFramesAndTheExitStatusSaysWhatIsKnown)
{
    const AdapterCase& adapterCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    // The rows expect the one-line name=value output, so the format is fixed here and their own
    // arguments follow it.
    std::vector<std::string> arguments{"--format=shell"};
    arguments.insert(arguments.end(), adapterCase.arguments.begin(), adapterCase.arguments.end());
    const ProgramRun run = RunProgram(RELAYCARDCTL, arguments, OnModemLines(bench, adapterCase.modemLines), kDeadline);
    const std::string said = run.standardOutput + "--- standard error:\n" + run.standardError;
    ASSERT_TRUE(run.finished) << said;
    EXPECT_EQ(run.exitCode, adapterCase.exitStatus) << said;
    EXPECT_EQ(FileText(bench.CardLog()), adapterCase.cardLog) << said;
    EXPECT_EQ(run.standardOutput, adapterCase.output) << said;
    // A row without words demands that relaycardctl itself stays silent; the port layer's line on
    // opening COM2 is still allowed.
    if (adapterCase.words.empty()) {
        EXPECT_EQ(run.standardError.find("relaycardctl:"), std::string::npos) << said;
    } else {
        EXPECT_EQ(LastLine(run.standardError).rfind("relaycardctl: ", 0), 0u) << said;
        // Searched for anywhere in the line, because some rows, such as card_elsewhere, give only
        // a later part of the message.
        EXPECT_NE(LastLine(run.standardError).find(adapterCase.words), std::string::npos) << said;
    }
    // Checked for failing rows too: whatever the exit status, the terminal must be left with the
    // settings it had.
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

INSTANTIATE_TEST_SUITE_P(Classes, CtlOnAdapter, ::testing::ValuesIn(kAdapterCases), RowName<AdapterCase>);

// Another program's hold on the port: the lock a port layer takes, until released.
class PortHold {
public:
    // O_CLOEXEC matters most here. An flock lock belongs to the open file, so a child that
    // inherited this descriptor would keep the lock alive after Release. O_NOCTTY keeps the
    // terminal from becoming the test's controlling terminal, and O_NONBLOCK keeps open from
    // waiting for a carrier.
    explicit PortHold(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        // LOCK_NB makes a lock already taken elsewhere show as held_ being false instead of
        // blocking the test. A failed open ends the same way, without calling flock.
        held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~PortHold() { Release(); }
    // A copy would close the same descriptor a second time, perhaps after its number had been
    // given to another file.
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;
    bool Held() const { return held_; }
    // Closing the descriptor drops the lock. Setting fd_ to -1 lets the destructor call this again
    // after an explicit release without effect. Held() goes on telling whether the lock was
    // obtained at construction.
    void Release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool held_ = false;
};

TEST(CtlOnABusyPort, SaysSoAtOnceWithoutWaitAndWaitsForTheTimeGiven)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    PortHold hold(bench.pty.Path());
    ASSERT_TRUE(hold.Held());

    const ProgramRun atOnce = RunProgram(RELAYCARDCTL, {"set", "1"}, OnModemLines(bench, {}), kDeadline);
    EXPECT_EQ(atOnce.exitCode, 1) << atOnce.standardError;
    EXPECT_NE(atOnce.standardError.find("): busy - another program has it open\n"), std::string::npos)
        << atOnce.standardError;
    EXPECT_EQ(LastLine(atOnce.standardError).rfind("relaycardctl: COM2 did not open: ", 0), 0u) << atOnce.standardError;
    EXPECT_NE(LastLine(atOnce.standardError).find("the relays have not moved"), std::string::npos);

    const auto start = std::chrono::steady_clock::now();
    const ProgramRun waited =
        RunProgram(RELAYCARDCTL, {"--wait", "0.4s", "set", "1"}, OnModemLines(bench, {}), kDeadline);
    // The clock starts before the child does, so its start-up time can only lengthen the
    // measurement. The bound lies 100 ms below the 0.4 s asked for, which leaves room for rounding
    // in the wait.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(waited.exitCode, 1) << waited.standardError;
    // The port layer says why once, however often the open is tried.
    EXPECT_EQ(TimesSaid(waited.standardError, "busy - another program has it open"), 1) << waited.standardError;
    // Both runs above share this bench, so the empty log speaks for the two of them.
    EXPECT_EQ(FileText(bench.CardLog()), "") << "a frame went out on a port that did not open";
}

TEST(CtlOnABusyPort, GoesOnWhenThePortComesFreeWithinTheWait)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    PortHold hold(bench.pty.Path());
    ASSERT_TRUE(hold.Held());
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"--format=shell", "--wait", "20s", "set", "2"}});
    ASSERT_TRUE(program.Started());
    // The message proves that an open was tried and failed while the lock was held. Released
    // earlier, the port might open at the first attempt and the wait would go untested.
    ASSERT_TRUE(program.WaitToSay("busy - another program has it open", 20s)) << program.StandardError();
    // Lets the child settle into its wait, so that the port comes free in the middle of it.
    std::this_thread::sleep_for(200ms);
    hold.Release();
    const ProgramEnd end = program.Wait(30s);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << program.StandardError();
    EXPECT_EQ(program.StandardOutput(), "sent=0x02 relay1=off relay2=on relay3=off outputs=0x02\n");
    EXPECT_EQ(FileText(bench.CardLog()), "frame: latched 0x02\nframe: read 0x02\n");
}

// The wait of an hour is far longer than the 30 seconds allowed for the end, so only the signal
// can finish this run in time.
TEST(CtlOnABusyPort, StoppedWhileWaitingSaysThePortNeverOpened)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    PortHold hold(bench.pty.Path());
    ASSERT_TRUE(hold.Held());
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"--wait", "1h", "on", "2"}});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitToSay("busy - another program has it open", 20s)) << program.StandardError();
    program.Signal(SIGTERM);
    const ProgramEnd end = program.Wait(30s);
    ASSERT_TRUE(end.ended);
    // The child must die of the signal itself and not exit with a status, so that a parent such as
    // a shell can tell it was interrupted.
    EXPECT_EQ(end.signal, SIGTERM) << end.Describe();
    EXPECT_EQ(LastLine(program.StandardError()),
              "relaycardctl: SIGTERM - stopped while waiting for COM2, which never opened: the relays have not moved")
        << program.StandardError();
    EXPECT_EQ(FileText(bench.CardLog()), "");
}

struct SignalCase {
    // Has to be spelled as relaycardctl prints it, because it is built into the expected message.
    const char* name;
    int signal;
};

void PrintTo(const SignalCase& signalCase, std::ostream* out)
{
    *out << signalCase.name;
}

// SIGPIPE is sent here by hand and treated like the other stop signals. A write to a closed pipe
// is a different case, tested further down, and ends with status 1.
const SignalCase kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGPIPE", SIGPIPE}};

class CtlStopped : public ::testing::TestWithParam<SignalCase> {};

// The stand-in's card lives in the one run and starts at 0xFF, so the pulse
// and its undo both latch 0xFF: the card's log shows the undo as the second
// latched frame, read back after it.
TEST_P(CtlStopped, DuringAPulseUndoesItClosesThePortAndEndsAsTheSignalAsks)
{
    const SignalCase& signalCase = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    // The pulse of 60 s outlasts the 30 s waits below, so an undo seen in time was caused by the
    // signal and not by the pulse running out.
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"--format=shell", "pulse", "2", "60s"}});
    ASSERT_TRUE(program.Started());
    // The line on standard output shows that the pulse has been sent; a signal before that would
    // leave nothing to undo.
    ASSERT_TRUE(WaitFor([&] { return program.StandardOutput().find("sent=") != std::string::npos; }, 30s))
        << program.StandardError();
    program.Signal(signalCase.signal);
    const ProgramEnd end = program.Wait(30s);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, signalCase.signal) << end.Describe();
    EXPECT_EQ(program.StandardOutput(), "sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF\n"
                                        "sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF\n");
    // Each frame whole: the pulse's, then the undo with its read back.
    EXPECT_EQ(FileText(bench.CardLog()),
              "frame: read 0xFF\nframe: latched 0xFF\nframe: read 0xFF\nframe: latched 0xFF\nframe: read 0xFF\n");
    // Only latched frames are counted: the log has five entries, three of them reads, and the two
    // latches are the pulse and its undo.
    EXPECT_NE(program.StandardError().find(std::string("relaycardctl: ") + signalCase.name +
                                           " - stopped after 2 frames, the pulse undone, COM2 closed\n"),
              std::string::npos)
        << program.StandardError();
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

INSTANTIATE_TEST_SUITE_P(Signals, CtlStopped, ::testing::ValuesIn(kSignals), RowName<SignalCase>);

TEST(CtlStoppedCounting, EndsAfterTheFrameUnderWayWithThePortClosed)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    // No --frames is given, so the count is not expected to end by itself before the signal.
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"--format=shell", "count", "--from", "9"}});
    ASSERT_TRUE(program.Started());
    // 0x0A is 10, the second value from 9, so two frames are complete when the signal goes out.
    ASSERT_TRUE(WaitFor([&] { return program.StandardOutput().find("sent=0x0A") != std::string::npos; }, 30s))
        << program.StandardError();
    program.Signal(SIGINT);
    const ProgramEnd end = program.Wait(30s);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.signal, SIGINT) << end.Describe();
    const std::string log = FileText(bench.CardLog());
    // 9, 10, and perhaps the next, each latched and read back whole.
    EXPECT_EQ(log.rfind("frame: latched 0x09\nframe: read 0x09\nframe: latched 0x0A\nframe: read 0x0A\n", 0), 0u)
        << log;
    // A line such as "frame: read 0x0A" has 17 characters with its newline, and the first 11 are
    // compared. Had the run stopped between latch and read, the last line would be "frame: latched
    // 0x0B" and the slice "me: latched".
    EXPECT_EQ(log.substr(log.size() - 17, 11), "frame: read") << log;
    // The number of frames is left out, because a third one may or may not have started when the
    // signal arrives.
    EXPECT_NE(program.StandardError().find("relaycardctl: SIGINT - stopped after "), std::string::npos)
        << program.StandardError();
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

// Standard output lost: the frame goes out whole, the port is closed with
// its settings back, and then the status is 1 with the reason said.
TEST(CtlLosingItsOutput, OnAFullDiskEndsWithStatus1AfterThePortIsClosed)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    // The write to /dev/full fails only when the result line is put out, and by then the frame has
    // already reached the card.
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"set", "1", "3"}, "/dev/full"});
    ASSERT_TRUE(program.Started());
    const ProgramEnd end = program.Wait(30s);
    EXPECT_EQ(end.exitCode, 1) << end.Describe() << program.StandardError();
    EXPECT_EQ(LastLine(program.StandardError()), "relaycardctl: standard output: No space left on device");
    EXPECT_EQ(FileText(bench.CardLog()), "frame: latched 0x05\nframe: read 0x05\n");
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

TEST(CtlLosingItsOutput, ToAClosedPipeEndsACountWithStatus1AfterThePortIsClosed)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    FullFifo pipe(bench.dir.File("stdout.fifo"), 4000);
    ASSERT_TRUE(pipe.Ready());
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(), {{"count"}, pipe.Path()});
    ASSERT_TRUE(program.Started());
    // The reader is closed only after the first frame has been read back, so the loss falls into a
    // running count.
    ASSERT_TRUE(WaitFor([&] { return FileText(bench.CardLog()).find("read 0x00") != std::string::npos; }, 30s))
        << program.StandardError();
    pipe.CloseReader();
    const ProgramEnd end = program.Wait(30s);
    // By default, writing to a pipe without a reader kills the process with SIGPIPE. Status 1
    // together with the "Broken pipe" text shows that the program met the failed write itself and
    // could still close the port.
    EXPECT_EQ(end.exitCode, 1) << end.Describe() << program.StandardError();
    EXPECT_EQ(LastLine(program.StandardError()), "relaycardctl: standard output: Broken pipe");
    // The frame whose line found the pipe gone was the last one.
    EXPECT_EQ(FileText(bench.CardLog()),
              "frame: latched 0x00\nframe: read 0x00\nframe: latched 0x01\nframe: read 0x01\n");
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

// A reader that stopped reading: the line of the frame blocks in write(),
// and a stop signal still ends the run with the port closed and its settings back.
TEST(CtlLosingItsOutput, ToAReaderThatStoppedReadingEndsAtAStopSignalWithThePortClosed)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    FullFifo pipe(bench.dir.File("stdout.fifo"), 100);
    ASSERT_TRUE(pipe.Ready());
    SpawnedProgram program(RELAYCARDCTL, OnModemLines(bench, {}), bench.dir.Path().string(),
                           {{"--format=json", "count"}, pipe.Path()});
    ASSERT_TRUE(program.Started());
    // The first line fits, the second blocks.
    ASSERT_TRUE(WaitFor([&] { return FileText(bench.CardLog()).find("read 0x01") != std::string::npos; }, 30s))
        << program.StandardError();
    // The card's log shows the read of 0x01 before the matching output line is written. The pause
    // gives the child time to enter that write and block, so the signal meets it there.
    std::this_thread::sleep_for(300ms);
    program.Signal(SIGTERM);
    // Nobody drains the pipe, so a child that simply resumed its write after the signal would
    // never end; this limit turns that into a failure.
    const ProgramEnd end = program.Wait(10s);
    ASSERT_TRUE(end.ended) << "still blocked in its write after SIGTERM";
    EXPECT_EQ(end.signal, SIGTERM) << end.Describe();
    // The second frame counts although its output line was stuck, since the card had already
    // latched and returned 0x01.
    EXPECT_EQ(LastLine(program.StandardError()), "relaycardctl: SIGTERM - stopped after 2 frames, COM2 closed");
    EXPECT_EQ(FileText(bench.CardLog()),
              "frame: latched 0x00\nframe: read 0x00\nframe: latched 0x01\nframe: read 0x01\n");
    EXPECT_TRUE(bench.pty.AsAtStart()) << "the port's settings were not given back";
}

}  // namespace
