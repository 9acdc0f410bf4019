// COM2_TRACE names a path that is not a plain new file: a symlink planted
// where the trace goes, a hard link, a FIFO nobody reads, a device (a disk, a
// terminal, COM2 itself), a file that another program traces into, a file
// system with no room. The demo refuses each with a word, leaves what is
// there untouched, runs on without a trace and exits with status 0. A FIFO
// whose reader goes away or falls behind mid-run is said once, too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
#include "pty.h"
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
        DetachDisk();
    }
    std::string Victim() const { return dir.File("victim"); }
    std::string Trace() const { return dir.File("trace.vcd"); }

    // A loop device over a file of the bench (losetup, as root); where there
    // is none, a block device node that names no disk.
    std::string Disk()
    {
        disk = dir.File("disk.img");
        std::ofstream(disk, std::ios::binary) << std::string(64 * 1024, 'd');
        const std::string found = dir.File("loop-device");
        if (std::system(("losetup -f --show " + disk + " >" + found + " 2>/dev/null").c_str()) == 0) {
            loop = FileText(found);
            loop.erase(loop.find_last_not_of('\n') + 1);
            return loop;
        }
        disk.clear();
        const std::string node = dir.File("disk-node");
        mknod(node.c_str(), S_IFBLK | 0600, makedev(7, 255));
        return node;
    }
    void DetachDisk()
    {
        if (!loop.empty())
            std::system(("losetup -d " + loop).c_str());
        loop.clear();
    }

    TempDir dir;
    int held = -1;     // a lock that another program holds
    std::string disk;  // the file behind the loop device, when there is one
    std::string loop;  // the loop device
};

struct TracePath {
    const char* name;
    std::function<std::string(Workbench&)> make;  // the COM2_TRACE value
    const char* says;                             // after "COM2_TRACE (path): "; nullptr when the trace is written
};

void PrintTo(const TracePath& c, std::ostream* out)
{
    *out << c.name;
}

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
    {"character_device", [](Workbench&) { return std::string("/dev/full"); },
     "a character device (a terminal, a port or the like), not a file or a FIFO - no line trace"},
    {"block_device", [](Workbench& w) { return w.Disk(); }, "a block device, not a file or a FIFO - no line trace"},
    {"traced_by_another_program",
     [](Workbench& w) {
         std::ofstream(w.Trace()) << kPrecious;
         w.held = open(w.Trace().c_str(), O_RDONLY | O_CLOEXEC);
         flock(w.held, LOCK_EX);
         return w.Trace();
     },
     "in use - another program writes its line trace there - no line trace"},
    {"fifo_traced_by_another_program",
     [](Workbench& w) {
         mkfifo(w.Trace().c_str(), 0600);
         w.held = open(w.Trace().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
    if (!bench.disk.empty()) {
        bench.DetachDisk();
        EXPECT_EQ(FileText(bench.disk), std::string(64 * 1024, 'd')) << "the trace wrote over the disk";
    }
    if (bench.held >= 0 && std::filesystem::is_regular_file(path)) {
        EXPECT_EQ(FileText(path), kPrecious) << "the other program's trace was emptied";
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, DemoTracePath, ::testing::ValuesIn(kPaths), RowName<TracePath>);

// COM2_TRACE names COM2's own device: refused as a device, so nothing of the
// trace goes out over the port's data line (the pty's other end gets 0 bytes).
TEST(TraceOnThePort, IsRefusedAndThePortsDataLineStaysSilent)
{
    Pty pty;
    ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal available";
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", pty.Path()}, {"COM2_TRACE", pty.Path()}}, 10s);
    ASSERT_TRUE(run.finished) << "still running after 10 s";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("COM2_TRACE (" + pty.Path() +
                                     "): a character device (a terminal, a port or the like), not a file or a FIFO"),
              std::string::npos)
        << run.standardError;
    EXPECT_EQ(pty.WrittenToSlave(), "") << "bytes went out over COM2's TxD";
}

// A file system with no room left (a small tmpfs, mounted as root): the
// trace is refused at the open, and a file the open made is taken away
// again; a file that was there before stays.
class FullFileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=4k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
        mounted = true;
        std::ofstream(dir.File("filling"), std::ios::binary) << std::string(4096, 'f');
    }
    void TearDown() override
    {
        if (mounted)
            umount2(dir.Path().c_str(), MNT_DETACH);
    }

    ProgramRun DemoTracingTo(const std::string& trace) const
    {
        return RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", trace}}, 10s);
    }

    TempDir dir;
    bool mounted = false;
};

TEST_F(FullFileSystem, ARefusedTraceLeavesNoFileItMadeBehind)
{
    const std::string trace = dir.File("trace.vcd");
    const ProgramRun run = DemoTracingTo(trace);
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("COM2_TRACE (" + trace + "): No space left on device - no line trace"),
              std::string::npos)
        << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(trace)) << "an empty file was left behind";
}

TEST_F(FullFileSystem, ARefusedTraceLeavesAFileThatWasThereBefore)
{
    const std::string trace = dir.File("trace.vcd");
    std::ofstream{trace};
    const ProgramRun run = DemoTracingTo(trace);
    EXPECT_NE(run.standardError.find("No space left on device - no line trace"), std::string::npos)
        << run.standardError;
    EXPECT_TRUE(std::filesystem::exists(trace)) << "the file that was there before was removed";
}

// A FIFO whose reader stops reading (sleep 900 < fifo): the demo never
// waits for it; the trace stops with one line, the frames run on, the demo
// ends at once with status 0.
TEST(FifoReader, ThatFallsBehindCostsTheTraceAndNotTheDemo)
{
    TempDir dir;
    FullFifo fifo(dir.File("trace.fifo"), 1);
    ASSERT_TRUE(fifo.Ready());
    const ProgramRun run = RunProgram(RELAYCARD_DEMO, {}, {{"COM2", "sim"}, {"COM2_TRACE", fifo.Path()}}, 10s);
    ASSERT_TRUE(run.finished) << "the demo waited for the FIFO's reader";
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    const std::string words =
        "line trace (" + fifo.Path() + "): the trace's reader fell behind - the trace stops here, the port goes on\n";
    EXPECT_NE(run.standardError.find(words), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find(words), run.standardError.rfind(words)) << "said more than once";
    EXPECT_NE(run.standardOutput.find("sent counting value 2, acknowledged: yes"), std::string::npos)
        << run.standardOutput;
}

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
    held.Release();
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

void PrintTo(const OutsideChange& c, std::ostream* out)
{
    *out << c.name;
}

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

INSTANTIATE_TEST_SUITE_P(Traces, TraceChangedFromOutside, ::testing::ValuesIn(kOutsideChanges), RowName<OutsideChange>);

}  // namespace
