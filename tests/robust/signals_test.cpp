// Signals that end a program leave its line trace whole. The window program
// closes on SIGHUP, SIGTERM and SIGINT as on its close box: exit status 0,
// the port and trace closed; on SIGUSR1 and the other signals whose default
// ends it, it closes the same way and then ends by the signal. SIGQUIT keeps
// its default end, and what is on disk is whole frames. The demo stops on
// SIGINT, SIGTERM and SIGHUP after the frame under way - here one held at the
// write of its trace - closes the port and its trace, and then ends as the
// signal asks.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "counting_window_program.h"
#include "demo_held_at_first_frame.h"
#include "full_fifo.h"
#include "pty.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "trace_shape.h"
#include "wait_for.h"
#include "write_hold_control.h"

namespace {

using namespace std::chrono_literals;

// How the program ends on the signal.
enum class End {
    kAsTheCloseBox,     // closes, status 0
    kClosedThenSignal,  // closes, then ends by the signal
    kDefault,           // the signal's default end, nothing closed
};

struct SignalCase {
    const char* name;
    int signal;
    End end;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

// clang-format off
const SignalCase kWindowSignals[] = {
    {"SIGHUP", SIGHUP, End::kAsTheCloseBox},
    {"SIGTERM", SIGTERM, End::kAsTheCloseBox},
    {"SIGINT", SIGINT, End::kAsTheCloseBox},
    {"SIGQUIT", SIGQUIT, End::kDefault},
    {"SIGUSR1", SIGUSR1, End::kClosedThenSignal},
    {"SIGUSR2", SIGUSR2, End::kClosedThenSignal},
    {"SIGALRM", SIGALRM, End::kClosedThenSignal},
    {"SIGRTMIN", SIGRTMIN, End::kClosedThenSignal},
};
// clang-format on

// The window program with the timer probe in it, tracing to trace.
std::unique_ptr<SpawnedProgram> CountingWindowProgram(const TempDir& dir, const std::string& trace,
                                                      CountingOptions options = {})
{
    return CountingWindowProgram(RELAYCARD_PROGRAM, RELAYCARD_TIMER_PROBE, dir, trace, std::move(options));
}

class WindowProgramSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(WindowProgramSignal, WhileCountingLeavesTheTraceWhole)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const auto started = CountingWindowProgram(dir, trace);
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitToSay("probe: counting", 20s)) << program.StandardError();
    // Two counting frames written out to the trace.
    ASSERT_TRUE(WaitFor([&] { return ShapeOf(trace).stops >= 2; }, 20s)) << ShapeOf(trace).Describe();

    program.Signal(GetParam().signal);
    const ProgramEnd end = program.Wait(20s);
    const TraceShape shape = ShapeOf(trace);
    ASSERT_TRUE(end.ended) << "still running 20 s after " << GetParam().name;
    switch (GetParam().end) {
    case End::kAsTheCloseBox:
        EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
        EXPECT_TRUE(shape.closed) << shape.Describe();
        break;
    case End::kClosedThenSignal:
        EXPECT_EQ(end.signal, GetParam().signal) << end.Describe() << "\n" << program.StandardError();
        EXPECT_TRUE(shape.closed) << shape.Describe();
        break;
    case End::kDefault: EXPECT_EQ(end.signal, GetParam().signal) << end.Describe(); break;
    }
    EXPECT_TRUE(shape.WholeFrames()) << shape.Describe();
    EXPECT_GE(shape.starts, 2) << shape.Describe();
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowProgramSignal, ::testing::ValuesIn(kWindowSignals), RowName<SignalCase>);

// A signal the program starts with ignored stays ignored: nohup's SIGHUP, and
// SIGINT, which a shell script's background job starts with.
const SignalCase kIgnoredAtStart[] = {
    {"SIGHUP", SIGHUP, End::kDefault},
    {"SIGINT", SIGINT, End::kDefault},
};

class WindowProgramStartedIgnoring : public ::testing::TestWithParam<SignalCase> {};

TEST_P(WindowProgramStartedIgnoring, KeepsRunningOnItAndClosesOnSigterm)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const auto started = CountingWindowProgram(dir, trace, {.ignored = {GetParam().signal}});
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitToSay("probe: counting", 20s)) << program.StandardError();
    program.Signal(GetParam().signal);
    EXPECT_FALSE(program.Wait(1s).ended) << GetParam().name << ", ignored at the start, ended it";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s).exitCode, 0);
    EXPECT_TRUE(ShapeOf(trace).closed);
}

INSTANTIATE_TEST_SUITE_P(IgnoredAtStart, WindowProgramStartedIgnoring, ::testing::ValuesIn(kIgnoredAtStart),
                         RowName<SignalCase>);

// A SIGTERM while the main form is still being made, here held up in writing
// its trace's header, waits for the loop and closes the form: it does not end
// the program with the port open.
TEST(WindowProgramStarting, ClosesOnSigtermThatComesBeforeTheWindowShows)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const WriteHold atTheHeader(dir, trace, 1);
    EnvironmentChanges environment = atTheHeader.Environment();
    environment.insert({{"QT_QPA_PLATFORM", "offscreen"}, {"COM2", "sim"}, {"COM2_TRACE", trace}});
    SpawnedProgram program(RELAYCARD_PROGRAM, environment, dir.Path().string());
    ASSERT_TRUE(program.WaitInSystemCall(0, 20s)) << "it was never held at the header: " << program.StandardError();

    program.Signal(SIGTERM);
    atTheHeader.Release();
    const ProgramEnd end = program.Wait(20s);
    ASSERT_TRUE(end.ended) << "still running 20 s after SIGTERM";
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
    EXPECT_NE(program.StandardError().find("COM2: simulated adapter"), std::string::npos) << program.StandardError();
    EXPECT_TRUE(ShapeOf(trace).closed) << "the port and its trace were closed: " << ShapeOf(trace).Describe();
}

// A message loop that never comes back to take the first signal (a wait for
// good for an X reply): the second one closes the port at once, from the
// signal, and ends the program by it. The trace is complete; a pty as COM2
// has its settings back.
struct SecondSignalCase {
    const char* name;
    int first;
    int second;
    bool onAPty;
};

void PrintTo(const SecondSignalCase& c, std::ostream* out)
{
    *out << c.name;
}

const SecondSignalCase kSecondSignals[] = {
    {"SIGTERM_twice", SIGTERM, SIGTERM, false},
    {"SIGHUP_then_SIGINT", SIGHUP, SIGINT, false},
    {"SIGUSR1_then_SIGTERM", SIGUSR1, SIGTERM, false},
    {"SIGTERM_twice_on_a_pty", SIGTERM, SIGTERM, true},
};

class WindowProgramStuck : public ::testing::TestWithParam<SecondSignalCase> {};

TEST_P(WindowProgramStuck, EndsOnTheSecondSignalWithThePortClosed)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    Pty pty;
    ASSERT_FALSE(GetParam().onAPty && pty.Path().empty()) << "no pseudo-terminal";
    const auto started = CountingWindowProgram(
        dir, trace, {.ignored = {}, .stuckAfterMs = 1200, .com2 = GetParam().onAPty ? pty.Path() : std::string("sim")});
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitToSay("probe: stuck", 20s)) << program.StandardError();
    if (GetParam().onAPty) {
        ASSERT_FALSE(pty.AsAtStart()) << "the port did not take the pty";
    }

    program.Signal(GetParam().first);
    EXPECT_FALSE(program.Wait(1s).ended) << "the first signal ended it: " << program.StandardError();
    program.Signal(GetParam().second);
    const ProgramEnd end = program.Wait(10s);
    ASSERT_TRUE(end.ended) << "still running 10 s after the second signal";
    EXPECT_EQ(end.signal, GetParam().second) << end.Describe() << "\n" << program.StandardError();
    // A pty has no modem lines to trace: what it shows is its settings.
    if (GetParam().onAPty) {
        EXPECT_TRUE(pty.AsAtStart()) << "the pty keeps the port's settings";
    } else {
        const TraceShape shape = ShapeOf(trace);
        EXPECT_TRUE(shape.closed && shape.WholeFrames()) << shape.Describe();
        EXPECT_GE(shape.stops, 2) << shape.Describe();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowProgramStuck, ::testing::ValuesIn(kSecondSignals), RowName<SecondSignalCase>);

const SignalCase kDemoSignals[] = {
    {"SIGINT", SIGINT, End::kClosedThenSignal},
    {"SIGTERM", SIGTERM, End::kClosedThenSignal},
    {"SIGHUP", SIGHUP, End::kClosedThenSignal},
};

class DemoSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(DemoSignal, StopsAfterTheFrameUnderWayWithThePortAndTraceClosed)
{
    DemoHeldAtFirstFrame held(RELAYCARD_DEMO);
    ASSERT_TRUE(held.Problem().empty()) << held.Problem();
    FullFifo& fifo = held.Fifo();
    SpawnedProgram& demo = held.Demo();

    demo.Signal(GetParam().signal);
    held.Release();
    const std::string sent = fifo.ReadToEnd(10s);
    const ProgramEnd end = demo.Wait(10s);
    EXPECT_EQ(end.signal, GetParam().signal) << end.Describe();
    EXPECT_NE(demo.StandardError().find(std::string("relaycard-demo: ") + GetParam().name +
                                        " - stopped after 1 of 4 frames, COM2 closed"),
              std::string::npos)
        << demo.StandardError();
    EXPECT_NE(demo.StandardOutput().find("sent relay byte 0x05, acknowledged: yes"), std::string::npos)
        << demo.StandardOutput();

    const std::string trace = held.Dir().File("sent.vcd");
    std::ofstream(trace, std::ios::binary) << sent;
    const TraceShape shape = ShapeOf(trace);
    EXPECT_TRUE(shape.WholeFrames() && shape.closed) << shape.Describe();
    EXPECT_EQ(shape.stops, 1) << "the frame under way, and no other";
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoSignal, ::testing::ValuesIn(kDemoSignals), RowName<SignalCase>);

// Ctrl+C a second time, while the demo is still held at the write of the
// frame the first one stopped it after: it ends at once, by SIGINT.
TEST(DemoSignalTwice, SecondSigintWhileTheFirstIsHandledEndsItAtOnce)
{
    DemoHeldAtFirstFrame held(RELAYCARD_DEMO);
    ASSERT_TRUE(held.Problem().empty()) << held.Problem();
    SpawnedProgram& demo = held.Demo();

    demo.Signal(SIGINT);
    ASSERT_TRUE(demo.WaitToStopCatching(SIGINT, 10s)) << "the first SIGINT was never taken";
    ASSERT_TRUE(demo.WaitInSystemCall(0, 10s)) << "no longer held at the trace's write";
    demo.Signal(SIGINT);
    const ProgramEnd end = demo.Wait(5s);
    EXPECT_EQ(end.signal, SIGINT) << end.Describe();
    EXPECT_EQ(demo.StandardError().find("stopped after"), std::string::npos) << demo.StandardError();
}

}  // namespace
