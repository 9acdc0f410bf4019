#include "line_trace.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>

#include "i2c_decoder.h"
#include "printable_text.h"
#include "trace_file.h"

namespace win32 {

namespace {

// Far more than a frame (64 records of some 15 bytes): a bus that never sees
// a stop still has its records written out now and then, and a FIFO's reader
// that leaves this much waiting has fallen behind.
constexpr std::size_t kMostHeld = 64 * 1024;

// How long the close waits for a FIFO's reader to take what is left.
constexpr int kCloseWaitMilliseconds = 1000;

constexpr const char* kHeader = "$version relaycard line trace $end\n"
                                "$timescale 1 ns $end\n"
                                "$scope module port $end\n"
                                "$var wire 1 ! DTR $end\n"
                                "$var wire 1 \" RTS $end\n"
                                "$var wire 1 # CTS $end\n"
                                "$upscope $end\n"
                                "$enddefinitions $end\n";

// VCD identifier codes of the three wires.
char CodeOf(TracedLine line)
{
    switch (line) {
    case TracedLine::DTR: return '!';
    case TracedLine::RTS: return '"';
    case TracedLine::CTS: return '#';
    }
    return '?';
}

// "1!": DTR went high.
void AppendLevel(std::string& text, TracedLine line, bool level)
{
    text += level ? '1' : '0';
    text += CodeOf(line);
    text += '\n';
}

TracedLine LineOfCode(char code)
{
    return code == '!' ? TracedLine::DTR : code == '"' ? TracedLine::RTS : TracedLine::CTS;
}

std::size_t IndexOf(TracedLine line)
{
    return static_cast<std::size_t>(line);
}

void AppendTime(std::string& text, std::uint64_t time)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, time).ptr;
    text += '#';
    text.append(digits, end);
    text += '\n';
}

}  // namespace

std::uint64_t SteadyNanoseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

std::unique_ptr<LineTrace> LineTrace::Create(const std::string& path, std::string& error, NanosecondClock clock)
{
    TraceFile file = OpenTraceFile(path, error);
    if (!file.fd.IsOpen())
        return nullptr;
    // Offered at once, so that a file that takes nothing is known before the port is used.
    std::size_t written = 0;
    if (const int failed = WriteWhatFits(file.fd.Get(), kHeader, written)) {
        error = WriteErrorWords(failed);
        RemoveIfCreated(path, file);
        return nullptr;
    }
    auto trace = std::unique_ptr<LineTrace>(new LineTrace(std::move(file), path, clock));
    trace->held_.assign(kHeader + written);
    trace->wholeUpTo_.push_back(trace->held_.size());
    trace->movedFrom_ = trace->held_.size();
    trace->written_ = written;
    return trace;
}

LineTrace::LineTrace(TraceFile file, std::string path, NanosecondClock clock)
    : file_(std::move(file.fd)), fifo_(file.fifo), path_(std::move(path)), clock_(clock), opened_(clock())
{
    held_.reserve(2048);
    wholeUpTo_.reserve(16);
}

LineTrace::~LineTrace()
{
    if (!file_.IsOpen())
        return;
    held_.resize(movedFrom_);  // moves of a call that never ended
    AppendTime(held_, NextTime());
    WriteOut();
    GiveTheReaderAMoment();
}

// Nanoseconds since the open; each record gets a time of its own.
std::uint64_t LineTrace::NextTime()
{
    std::uint64_t time = clock_() - opened_;
    if (anyRecord_ && time <= lastTime_)
        time = lastTime_ + 1;
    anyRecord_ = true;
    lastTime_ = time;
    return time;
}

void LineTrace::Start(const LineLevels& levels)
{
    Write(TracedLine::DTR, levels.dtr);
    Write(TracedLine::RTS, levels.rts);
    Write(TracedLine::CTS, levels.cts);
}

void LineTrace::Record(TracedLine line, bool level)
{
    std::string moved = TakeMoved();
    Write(line, level);
    held_ += moved;
}

void LineTrace::Control(TracedLine line, bool level)
{
    if (levels_[IndexOf(line)] != level)
        Record(line, level);
}

void LineTrace::EndOfCall()
{
    const std::string moved = TakeMoved();
    for (std::size_t at = 0; at + 1 < moved.size(); at += 3)
        Write(LineOfCode(moved[at + 1]), moved[at] == '1');
}

void LineTrace::MovedWithoutACall(TracedLine line, bool level)
{
    if (!file_.IsOpen())
        return;
    AppendLevel(held_, line, level);
}

// The moves held since the last call's end, taken out of held_.
std::string LineTrace::TakeMoved()
{
    std::string moved = held_.substr(movedFrom_);
    held_.resize(movedFrom_);
    return moved;
}

void LineTrace::Write(TracedLine line, bool level)
{
    if (!file_.IsOpen())
        return;
    AppendTime(held_, NextTime());
    AppendLevel(held_, line, level);
    const bool stop = IsStop(line, level);
    levels_[IndexOf(line)] = level;
    if (stop || held_.size() >= kMostHeld)
        WriteOut();
    movedFrom_ = held_.size();
}

// Where a frame ends: a stop, by the decoder's rule (SDA, on DTR, rises while
// SCL, on RTS, is high).
bool LineTrace::IsStop(TracedLine line, bool level) const
{
    const std::optional<bool>& sda = levels_[IndexOf(TracedLine::DTR)];
    const std::optional<bool>& scl = levels_[IndexOf(TracedLine::RTS)];
    if (line != TracedLine::DTR || !sda || !scl)
        return false;
    const i2c::Levels before{*sda, *scl};
    return i2c::ConditionOf(before, {level, before.scl}) == i2c::Condition::Stop;
}

void LineTrace::WriteOut()
{
    // One fstat a frame: the frames written after a cut or into a removed
    // file would be a trace that no decoder reads, or nobody sees.
    if (const char* changed = fifo_ ? nullptr : ChangedFromOutside(file_.Get(), written_)) {
        held_.clear();
        Stop(changed);
        return;
    }
    if (wholeUpTo_.empty() || wholeUpTo_.back() != held_.size())
        wholeUpTo_.push_back(held_.size());
    if (const int failed = WriteWholePieces()) {
        held_.clear();
        Stop(WriteErrorWords(failed));
        return;
    }
    if (held_.size() >= kMostHeld) {
        held_.clear();
        Stop("the trace's reader fell behind");
    }
}

// Writes held_ from its front as far as the file takes it now, and keeps the
// rest. To a FIFO in pieces of whole frames of at most PIPE_BUF bytes, which
// the kernel takes whole or not at all, so its reader never gets half a
// frame; a file takes all of it in one write.
int LineTrace::WriteWholePieces()
{
    std::size_t done = 0;
    int failed = 0;
    while (done < held_.size()) {
        const std::size_t end = PieceEnd(done);
        std::size_t written = 0;
        failed = WriteWhatFits(file_.Get(), std::string_view(held_).substr(done, end - done), written);
        done += written;
        if (failed != 0 || done < end)
            break;
    }
    written_ += done;
    held_.erase(0, done);
    const auto taken = std::upper_bound(wholeUpTo_.begin(), wholeUpTo_.end(), done);
    wholeUpTo_.erase(wholeUpTo_.begin(), taken);
    for (std::size_t& end : wholeUpTo_)
        end -= done;
    movedFrom_ = held_.size();
    return failed;
}

// Where the next write that starts at `from` ends.
std::size_t LineTrace::PieceEnd(std::size_t from) const
{
    if (!fifo_)
        return held_.size();
    const auto next = std::upper_bound(wholeUpTo_.begin(), wholeUpTo_.end(), from);
    if (next == wholeUpTo_.end())
        return held_.size();
    auto last = next;
    while (last + 1 != wholeUpTo_.end() && *(last + 1) - from <= PIPE_BUF)
        ++last;
    return *last;  // a single piece longer than PIPE_BUF goes as it is
}

// At the close only: a FIFO's reader gets a moment to take the last frames.
void LineTrace::GiveTheReaderAMoment()
{
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    const auto until = steady_clock::now() + milliseconds(kCloseWaitMilliseconds);
    while (file_.IsOpen() && !held_.empty()) {
        const auto left = std::chrono::duration_cast<milliseconds>(until - steady_clock::now());
        if (left.count() <= 0 || !WaitForRoom(file_.Get(), static_cast<int>(left.count()))) {
            held_.clear();
            Stop("the trace's reader fell behind");
            return;
        }
        WriteOut();
    }
}

void LineTrace::Stop(const std::string& why)
{
    std::fprintf(stderr, "line trace (%s): %s - the trace stops here, the port goes on\n", PrintableText(path_).c_str(),
                 why.c_str());
    file_.Reset();
}

}  // namespace win32
