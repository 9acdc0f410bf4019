// Signals that end a program leave its line trace whole. The window program
// closes on SIGHUP, SIGTERM and SIGINT as on its close box: exit status 0,
// the port and trace closed. SIGQUIT keeps its default end, and what is on
// disk is whole frames. The demo stops on SIGINT, SIGTERM and SIGHUP after
// the frame under way - here one whose trace write is held up by a full FIFO
// - closes the port and its trace, and then ends as the signal asks.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "counting_window_program.h"
#include "demo_held_at_first_frame.h"
#include "full_fifo.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "trace_shape.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

struct SignalCase {
    const char* name;
    int signal;
    bool closes;  // true: handled, the program closes; false: the signal's default end
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

const SignalCase kWindowSignals[] = {
    {"SIGHUP", SIGHUP, true},
    {"SIGTERM", SIGTERM, true},
    {"SIGINT", SIGINT, true},
    {"SIGQUIT", SIGQUIT, false},
};

// The window program with the timer probe in it, tracing to trace.
std::unique_ptr<SpawnedProgram> CountingWindowProgram(const TempDir& dir, const std::string& trace,
                                                      std::vector<int> ignored = {})
{
    return CountingWindowProgram(RELAYCARD_PROGRAM, RELAYCARD_TIMER_PROBE, dir, trace, std::move(ignored));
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
    if (GetParam().closes) {
        EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
        EXPECT_TRUE(shape.closed) << shape.Describe();
    } else {
        EXPECT_EQ(end.signal, GetParam().signal) << end.Describe();
    }
    EXPECT_TRUE(shape.WholeFrames()) << shape.Describe();
    EXPECT_GE(shape.starts, 2) << shape.Describe();
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowProgramSignal, ::testing::ValuesIn(kWindowSignals), RowName<SignalCase>);

// A signal the program starts with ignored stays ignored: nohup's SIGHUP, and
// SIGINT, which a shell script's background job starts with.
const SignalCase kIgnoredAtStart[] = {
    {"SIGHUP", SIGHUP, false},
    {"SIGINT", SIGINT, false},
};

class WindowProgramStartedIgnoring : public ::testing::TestWithParam<SignalCase> {};

TEST_P(WindowProgramStartedIgnoring, KeepsRunningOnItAndClosesOnSigterm)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const auto started = CountingWindowProgram(dir, trace, {GetParam().signal});
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitToSay("probe: counting", 20s)) << program.StandardError();
    program.Signal(GetParam().signal);
    EXPECT_FALSE(program.Wait(1s).ended) << GetParam().name << ", ignored at the start, ended it";
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(20s).exitCode, 0);
    EXPECT_TRUE(ShapeOf(trace).closed);
}

INSTANTIATE_TEST_SUITE_P(IgnoredAtStart, WindowProgramStartedIgnoring, ::testing::ValuesIn(kIgnoredAtStart), RowName<SignalCase>);

// A SIGTERM while the main form is still being made, here held up in writing
// its trace's header to a full FIFO, waits for the loop and closes the form:
// it does not end the program with the port open.
TEST(WindowProgramStarting, ClosesOnSigtermThatComesBeforeTheWindowShows)
{
    TempDir dir;
    FullFifo fifo(dir.File("trace.fifo"), 1);
    ASSERT_TRUE(fifo.Ready());
    const auto started = CountingWindowProgram(dir, fifo.Path());
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitInSystemCall(1, 20s)) << "it never waited in write(): " << program.StandardError();

    program.Signal(SIGTERM);
    const std::string sent = fifo.ReadToEnd(20s);
    const ProgramEnd end = program.Wait(20s);
    ASSERT_TRUE(end.ended) << "still running 20 s after SIGTERM";
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
    EXPECT_NE(program.StandardError().find("COM2: simulated adapter"), std::string::npos) << program.StandardError();

    const std::string trace = dir.File("sent.vcd");
    std::ofstream(trace, std::ios::binary) << sent;
    EXPECT_TRUE(ShapeOf(trace).closed) << "the port and its trace were closed: " << ShapeOf(trace).Describe();
}

const SignalCase kDemoSignals[] = {
    {"SIGINT", SIGINT, true},
    {"SIGTERM", SIGTERM, true},
    {"SIGHUP", SIGHUP, true},
};

class DemoSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(DemoSignal, StopsAfterTheFrameUnderWayWithThePortAndTraceClosed)
{
    DemoHeldAtFirstFrame held(RELAYCARD_DEMO);
    ASSERT_TRUE(held.Problem().empty()) << held.Problem();
    FullFifo& fifo = held.Fifo();
    SpawnedProgram& demo = held.Demo();

    demo.Signal(GetParam().signal);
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

// Ctrl+C a second time, while the demo is still stuck in the write of the
// frame the first one stopped it after: it ends at once, by SIGINT.
TEST(DemoSignalTwice, SecondSigintWhileTheFirstIsHandledEndsItAtOnce)
{
    DemoHeldAtFirstFrame held(RELAYCARD_DEMO);
    ASSERT_TRUE(held.Problem().empty()) << held.Problem();
    SpawnedProgram& demo = held.Demo();

    demo.Signal(SIGINT);
    ASSERT_TRUE(demo.WaitToStopCatching(SIGINT, 10s)) << "the first SIGINT was never taken";
    ASSERT_TRUE(demo.WaitInSystemCall(1, 10s)) << "no longer stuck in write()";
    demo.Signal(SIGINT);
    const ProgramEnd end = demo.Wait(5s);
    EXPECT_EQ(end.signal, SIGINT) << end.Describe();
    EXPECT_EQ(demo.StandardError().find("stopped after"), std::string::npos) << demo.StandardError();
}

}  // namespace
