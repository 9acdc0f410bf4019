// The line trace as a file on disk: whole frames there at every stop, a
// closing time stamp at the end, a file that another trace holds left alone,
// and a write that fails said once, after which the trace stops and the
// program goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "file_text.h"
#include "line_trace.h"
#include "printable_text.h"
#include "row_name.h"
#include "temp_dir.h"
#include "vcd_reader.h"

namespace {

using win32::LineTrace;
using win32::TracedLine;

std::string LastLine(const std::string& text)
{
    const std::size_t end = text.empty() || text.back() != '\n' ? text.size() : text.size() - 1;
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// The levels at open, as a backend records them: the bus idle.
void RecordIdle(LineTrace& trace)
{
    trace.Record(TracedLine::DTR, true);
    trace.Record(TracedLine::RTS, true);
    trace.Record(TracedLine::CTS, true);
}

// A start, the byte's eight clocks and the acknowledge clock, SDA low; no stop yet.
void RecordFrameUpToItsStop(LineTrace& trace)
{
    trace.Record(TracedLine::DTR, false);
    for (int clock = 0; clock < 9; ++clock) {
        trace.Record(TracedLine::RTS, false);
        trace.Record(TracedLine::RTS, true);
    }
}

// SDA rises while SCL is high.
void RecordStop(LineTrace& trace)
{
    trace.Record(TracedLine::DTR, true);
}

void RecordFrame(LineTrace& trace)
{
    RecordFrameUpToItsStop(trace);
    RecordStop(trace);
}

class TraceFile : public ::testing::Test {
protected:
    // The trace on path with the idle levels and one whole frame in it;
    // nullptr (and a failure) when it cannot be made.
    std::unique_ptr<LineTrace> OpenWithOneFrame(win32::NanosecondClock clock = win32::SteadyNanoseconds)
    {
        std::string error;
        auto trace = LineTrace::Create(path, error, clock);
        EXPECT_NE(trace, nullptr) << error;
        if (trace) {
            RecordIdle(*trace);
            RecordFrame(*trace);
        }
        return trace;
    }

    TempDir dir;
    const std::string path = dir.File("trace.vcd");
};

TEST_F(TraceFile, WholeFramesAreOnDiskAtEachStop)
{
    auto trace = OpenWithOneFrame();
    ASSERT_NE(trace, nullptr);
    const std::string afterFirst = FileText(path);
    EXPECT_EQ(LastLine(afterFirst), "1!") << "the file ends with the first frame's stop:\n" << afterFirst;
    EXPECT_EQ(ReadVcd(path).records.size(), 3u + 20u);

    RecordFrameUpToItsStop(*trace);
    EXPECT_EQ(FileText(path), afterFirst) << "half a frame stays in the program";
    RecordStop(*trace);
    EXPECT_EQ(ReadVcd(path).records.size(), 3u + 40u);
    EXPECT_EQ(LastLine(FileText(path)), "1!");
}

TEST_F(TraceFile, ClosingAddsATimeStampAfterTheLastRecord)
{
    {
        auto trace = OpenWithOneFrame();
        ASSERT_NE(trace, nullptr);
    }
    const std::string text = FileText(path);
    const std::string last = LastLine(text);
    ASSERT_EQ(last.front(), '#') << text;
    const VcdTrace trace = ReadVcd(path);
    ASSERT_FALSE(trace.records.empty());
    EXPECT_GT(std::stoull(last.substr(1)), trace.records.back().time)
        << "a decoder sees the last stop only with a time after it";
    EXPECT_EQ(trace.records.size(), 3u + 20u) << "nothing is lost at the close";
}

// Line calls faster than the clock's step: every record still has a time of its own.
TEST_F(TraceFile, RecordsInTheSameNanosecondGetTimesOfTheirOwn)
{
    {
        auto trace = OpenWithOneFrame([] { return std::uint64_t{1000}; });
        ASSERT_NE(trace, nullptr);
    }
    const VcdTrace trace = ReadVcd(path);
    ASSERT_EQ(trace.records.size(), 3u + 20u);
    for (std::size_t at = 1; at < trace.records.size(); ++at)
        EXPECT_LT(trace.records[at - 1].time, trace.records[at].time) << "record " << at;
}

TEST_F(TraceFile, ASecondTraceOnTheSamePathIsRefusedAndTheFirstKeepsItsFile)
{
    auto first = OpenWithOneFrame();
    ASSERT_NE(first, nullptr);
    const std::string firstFile = FileText(path);

    std::string error;
    EXPECT_EQ(LineTrace::Create(path, error), nullptr);
    EXPECT_EQ(error, "in use - another program writes its line trace there");
    EXPECT_EQ(FileText(path), firstFile) << "the second one emptied the first one's file";

    RecordFrame(*first);
    first.reset();
    EXPECT_EQ(ReadVcd(path).records.size(), 3u + 40u);
    std::string afterwards;
    EXPECT_NE(LineTrace::Create(path, afterwards), nullptr) << "free again once the first is closed: " << afterwards;
}

// Something that makes the trace's writes fail once it is open.
class Breakage {
public:
    virtual ~Breakage() = default;
    virtual std::string Path() const = 0;
    virtual void AfterOpen() {}
    virtual void AfterClose() {}
};

// A FIFO whose reader goes away; its name holds an escape sequence.
class ReaderGoesAway : public Breakage {
public:
    explicit ReaderGoesAway(const TempDir& dir) : path_(dir.File("fifo\x1b[31m.vcd"))
    {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
        reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(reader_, 0);
    }
    ~ReaderGoesAway() override { AfterOpen(); }
    std::string Path() const override { return path_; }
    void AfterOpen() override
    {
        if (reader_ >= 0)
            close(reader_);
        reader_ = -1;
    }

private:
    std::string path_;
    int reader_ = -1;
};

// A FIFO whose reader stops reading, its pipe one page long: the trace
// never waits for it while records come, and gives up at the close.
class ReaderStopsReading : public Breakage {
public:
    explicit ReaderStopsReading(const TempDir& dir) : path_(dir.File("slow.vcd"))
    {
        EXPECT_EQ(mkfifo(path_.c_str(), 0600), 0);
        reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GT(fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
    }
    ~ReaderStopsReading() override { close(reader_); }
    std::string Path() const override { return path_; }
    // What the reader finds once it reads again: the header and whole frames.
    void AfterClose() override
    {
        std::string got;
        char buffer[4096];
        for (ssize_t count; (count = read(reader_, buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<std::size_t>(count));
        EXPECT_EQ(got.rfind("$version", 0), 0u) << got.substr(0, 80);
        EXPECT_EQ(LastLine(got), "1!") << "the reader got half a frame";
    }

private:
    std::string path_;
    int reader_ = -1;
};

// The file grows past the process's file size limit, as when a disk fills.
class FileSizeLimit : public Breakage {
public:
    explicit FileSizeLimit(const TempDir& dir) : path_(dir.File("limited.vcd")) { getrlimit(RLIMIT_FSIZE, &old_); }
    ~FileSizeLimit() override { setrlimit(RLIMIT_FSIZE, &old_); }
    std::string Path() const override { return path_; }
    void AfterOpen() override
    {
        rlimit limited = old_;
        limited.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &limited);
    }

private:
    std::string path_;
    rlimit old_{};
};

// Another program empties the file (truncate -s 0), or removes it (rm).
class ChangedFromOutside : public Breakage {
public:
    ChangedFromOutside(const TempDir& dir, bool remove) : path_(dir.File("trace.vcd")), remove_(remove) {}
    std::string Path() const override { return path_; }
    void AfterOpen() override
    {
        if (remove_)
            EXPECT_EQ(unlink(path_.c_str()), 0);
        else
            EXPECT_EQ(truncate(path_.c_str(), 0), 0);
    }

private:
    std::string path_;
    bool remove_;
};

struct WriteErrorCase {
    const char* name;
    std::function<std::unique_ptr<Breakage>(const TempDir&)> make;
    const char* words;
};

void PrintTo(const WriteErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

const WriteErrorCase kWriteErrors[] = {
    {"reader_goes_away", [](const TempDir& dir) { return std::make_unique<ReaderGoesAway>(dir); },
     "its reader went away"},
    {"reader_stops_reading", [](const TempDir& dir) { return std::make_unique<ReaderStopsReading>(dir); },
     "the trace's reader fell behind"},
    {"truncated", [](const TempDir& dir) { return std::make_unique<ChangedFromOutside>(dir, false); },
     "truncated by another program"},
    {"removed", [](const TempDir& dir) { return std::make_unique<ChangedFromOutside>(dir, true); }, "removed"},
    {"file_size_limit", [](const TempDir& dir) { return std::make_unique<FileSizeLimit>(dir); }, "File too large"},
};

class TraceWriteError : public ::testing::TestWithParam<WriteErrorCase> {};

TEST_P(TraceWriteError, IsSaidOnceWithThePathAndTheTraceStops)
{
    TempDir dir;
    const auto breakage = GetParam().make(dir);
    std::string error;
    auto trace = LineTrace::Create(breakage->Path(), error);
    ASSERT_NE(trace, nullptr) << error;
    breakage->AfterOpen();

    ::testing::internal::CaptureStderr();
    RecordIdle(*trace);
    for (int frame = 0; frame < 500; ++frame)
        RecordFrame(*trace);
    trace.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    breakage->AfterClose();

    EXPECT_EQ(said, "line trace (" + win32::PrintableText(breakage->Path()) + "): " + GetParam().words +
                        " - the trace stops here, the port goes on\n");
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << "the path reached the terminal raw";
    struct stat left {};
    if (stat(breakage->Path().c_str(), &left) == 0 && S_ISREG(left.st_mode)) {
        EXPECT_EQ(FileText(breakage->Path()).find('\0'), std::string::npos) << "a hole of NULs in the trace";
    }
}

INSTANTIATE_TEST_SUITE_P(Traces, TraceWriteError, ::testing::ValuesIn(kWriteErrors), RowName<WriteErrorCase>);

}  // namespace
