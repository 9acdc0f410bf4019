// COM2_TRACE names a path that is not a plain new file: a symlink planted
// where the trace goes, a hard link, a FIFO nobody reads, a full device, a
// file that another program traces into. The demo refuses each with a word,
// leaves what is there untouched, runs on without a trace and exits with
// status 0. A FIFO whose reader goes away mid-run is said once, too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <signal.h>
#include <thread>

#include "counting_window_program.h"
#include "demo_held_at_first_frame.h"
#include "file_text.h"
#include "full_fifo.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "trace_shape.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kPrecious = "another user's file\n";

// Where the cases make their paths: a file that must come through unharmed.
struct Workbench {
    Workbench() { std::ofstream(Victim()) << kPrecious; }
    ~Workbench()
    {
        if (held >= 0)
            close(held);
    }
    std::string Victim() const { return dir.File("victim"); }
    std::string Trace() const { return dir.File("trace.vcd"); }

    TempDir dir;
    int held = -1;  // a lock that another program holds
};

struct TracePath {
    const char* name;
    std::function<std::string(Workbench&)> make;  // the COM2_TRACE value
    const char* says;  // after "COM2_TRACE (path): "; nullptr when the trace is written
};

void PrintTo(const TracePath& c, std::ostream* out) { *out << c.name; }

const TracePath kPaths[] = {
    {"new_file", [](Workbench& w) { return w.Trace(); }, nullptr},
    {"old_trace",
     [](Workbench& w) {
         std::ofstream(w.Trace()) << std::string(100000, 'x');
         return w.Trace();
     },
     nullptr},
    {"symlink_to_a_file",
     [](Workbench& w) {
         std::filesystem::create_symlink(w.Victim(), w.Trace());
         return w.Trace();
     },
     "a symbolic link, which the trace does not follow - no line trace"},
    {"dangling_symlink",
     [](Workbench& w) {
         std::filesystem::create_symlink(w.dir.File("made-through-the-link"), w.Trace());
         return w.Trace();
     },
     "a symbolic link, which the trace does not follow - no line trace"},
    {"hard_link",
     [](Workbench& w) {
         std::filesystem::create_hard_link(w.Victim(), w.Trace());
         return w.Trace();
     },
     "a file with other hard links, which the trace would overwrite too - no line trace"},
    {"fifo_without_reader",
     [](Workbench& w) {
         mkfifo(w.Trace().c_str(), 0600);
         return w.Trace();
     },
     "a FIFO with no reader - no line trace"},
    {"full_device", [](Workbench&) { return std::string("/dev/full"); }, "No space left on device - no line trace"},
    {"traced_by_another_program",
     [](Workbench& w) {
         std::ofstream(w.Trace()) << kPrecious;
         w.held = open(w.Trace().c_str(), O_RDONLY | O_CLOEXEC);
         flock(w.held, LOCK_EX);
         return w.Trace();
     },
     "in use - another program writes its line trace there - no line trace"},
    {"directory", [](Workbench& w) { return w.dir.Path().string(); }, "Is a directory - no line trace"},
    // The kernel's tables: /proc/self/comm is the demo's own name, which a
    // write would set; as root /proc/sys/kernel/hostname is open to it too.
    {"kernel_table_in_proc", [](Workbench&) { return std::string("/proc/self/comm"); },
     "on the kernel's proc file system, which the trace does not write into - no line trace"},
};

class DemoTracePath : public ::testing::TestWithParam<TracePath> {};

TEST_P(DemoTracePath, IsWrittenOrRefusedWithAWordAndTheDemoRunsOn)
{
    Workbench bench;
    const std::string path = GetParam().make(bench);
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", path}}, 10s);

    ASSERT_TRUE(run.finished) << "still running after 10 s";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("COM2: simulated adapter"), std::string::npos) << run.standardError;
    EXPECT_EQ(FileText(bench.Victim()), kPrecious) << "the trace wrote through " << path;
    if (GetParam().says == nullptr) {
        EXPECT_EQ(run.standardError.find("TRACE"), std::string::npos) << run.standardError;
        const TraceShape shape = ShapeOf(path);
        EXPECT_TRUE(shape.WholeFrames() && shape.closed && shape.stops == 4) << shape.Describe();
        return;
    }
    EXPECT_NE(run.standardError.find("COM2_TRACE (" + path + "): " + GetParam().says), std::string::npos)
        << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(bench.dir.File("made-through-the-link")));
    if (bench.held >= 0) {
        EXPECT_EQ(FileText(path), kPrecious) << "the other program's trace was emptied";
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, DemoTracePath, ::testing::ValuesIn(kPaths),
                         RowName<TracePath>);

// The real thing: the window program traces into a file, and the demo is
// given the same path while it runs.
TEST(TwoPrograms, TheSecondOnTheSameTracePathLeavesTheFirstsFileAlone)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    TempDir windowDir;
    SpawnedProgram window(RELAYCARD_PROGRAM, {{"QT_QPA_PLATFORM", "offscreen"}, {"COM2", "sim"}, {"COM2_TRACE", trace}},
                          windowDir.Path().string());
    ASSERT_TRUE(window.WaitToSay("COM2: simulated adapter", 20s)) << window.StandardError();

    const ProgramRun demo = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", trace}}, 10s);
    EXPECT_EQ(demo.exitCode, 0);
    EXPECT_NE(demo.standardError.find("COM2_TRACE (" + trace +
                                      "): in use - another program writes its line trace there - no line trace"),
              std::string::npos)
        << demo.standardError;

    window.Signal(SIGTERM);
    EXPECT_EQ(window.Wait(20s).exitCode, 0);
    const TraceShape shape = ShapeOf(trace);
    EXPECT_TRUE(shape.readable && shape.closed) << shape.Describe();
    EXPECT_EQ(shape.starts, 0) << "the demo's frames are in the window program's trace";
}

// The reader of a FIFO goes away while the demo waits to write its first frame.
TEST(FifoReader, ThatGoesAwayIsSaidOnceAndTheDemoRunsOn)
{
    DemoHeldAtFirstFrame held(RELAYCARD_DEMO);
    ASSERT_TRUE(held.Problem().empty()) << held.Problem();
    FullFifo& fifo = held.Fifo();
    SpawnedProgram& demo = held.Demo();

    fifo.CloseReader();
    const ProgramEnd end = demo.Wait(10s);
    EXPECT_EQ(end.exitCode, 0) << end.Describe();
    const std::string said = demo.StandardError();
    const std::string words =
        "line trace (" + fifo.Path() + "): its reader went away - the trace stops here, the port goes on\n";
    const std::size_t at = said.find(words);
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find(words, at + 1), std::string::npos) << "said more than once:\n" << said;
    EXPECT_NE(demo.StandardOutput().find("sent counting value 2, acknowledged: yes"), std::string::npos)
        << demo.StandardOutput();
}

// Another program empties the trace (truncate -s 0) or removes it (rm)
// while the window program counts: said once at the next frame's write, the
// trace stops there and the counting goes on; the emptied file gets no hole
// of NULs where the frames before stood.
struct OutsideChange {
    const char* name;
    bool remove;
    const char* words;
};

void PrintTo(const OutsideChange& c, std::ostream* out) { *out << c.name; }

const OutsideChange kOutsideChanges[] = {
    {"truncated", false, "truncated by another program"},
    {"removed", true, "removed"},
};

class TraceChangedFromOutside : public ::testing::TestWithParam<OutsideChange> {};

TEST_P(TraceChangedFromOutside, IsSaidOnceAndTheTraceStopsWhileThePortGoesOn)
{
    TempDir dir;
    const std::string trace = dir.File("trace.vcd");
    const auto started = CountingWindowProgram(RELAYCARD_PROGRAM, RELAYCARD_TIMER_PROBE, dir, trace);
    SpawnedProgram& program = *started;
    ASSERT_TRUE(program.WaitToSay("probe: counting", 20s)) << program.StandardError();
    // The first counting frame on disk: the trace has been written to since its header.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (ShapeOf(trace).starts == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(ShapeOf(trace).WholeFrames()) << ShapeOf(trace).Describe();

    if (GetParam().remove)
        ASSERT_EQ(unlink(trace.c_str()), 0);
    else
        ASSERT_EQ(truncate(trace.c_str(), 0), 0);
    const std::string words =
        "line trace (" + trace + "): " + GetParam().words + " - the trace stops here, the port goes on\n";
    EXPECT_TRUE(program.WaitToSay(words, 10s)) << program.StandardError();
    std::this_thread::sleep_for(1100ms);  // two more counting frames, which must not be written

    program.Signal(SIGTERM);
    const ProgramEnd end = program.Wait(20s);
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
    const std::string said = program.StandardError();
    EXPECT_EQ(said.find(words), said.rfind(words)) << "said more than once:\n" << said;
    if (!GetParam().remove) {
        const std::string left = FileText(trace);
        EXPECT_EQ(left.find('\0'), std::string::npos) << "a hole of NULs in the " << left.size() << " bytes";
        EXPECT_TRUE(left.empty()) << left.size() << " bytes written on after it was emptied";
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, TraceChangedFromOutside, ::testing::ValuesIn(kOutsideChanges),
                         RowName<OutsideChange>);

}  // namespace
