#include "line_trace.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "i2c_decoder.h"
#include "printable_text.h"
#include "trace_file.h"

namespace win32 {

namespace {

// Far more than a frame (64 records of some 15 bytes): a bus that never sees
// a stop still has its records written out now and then.
constexpr std::size_t kMostHeld = 64 * 1024;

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
    UniqueFd file = OpenTraceFile(path, error);
    if (!file.IsOpen())
        return nullptr;
    // Written at once, so that a file that takes nothing is known before the port is used.
    if (const int failed = WriteAll(file.Get(), kHeader)) {
        error = WriteErrorWords(failed);
        return nullptr;
    }
    auto trace = std::unique_ptr<LineTrace>(new LineTrace(std::move(file), path, clock));
    trace->written_ = std::char_traits<char>::length(kHeader);
    return trace;
}

LineTrace::LineTrace(UniqueFd file, std::string path, NanosecondClock clock)
    : file_(std::move(file)), path_(std::move(path)), clock_(clock), opened_(clock())
{
    held_.reserve(2048);
}

LineTrace::~LineTrace()
{
    if (!file_.IsOpen())
        return;
    held_.resize(movedFrom_);  // moves of a call that never ended
    AppendTime(held_, NextTime());
    WriteOut();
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
    if (const char* changed = ChangedFromOutside(file_.Get(), written_)) {
        held_.clear();
        Stop(changed);
        return;
    }
    const int failed = WriteAll(file_.Get(), held_);
    written_ += held_.size();
    held_.clear();
    if (failed != 0)
        Stop(WriteErrorWords(failed));
}

void LineTrace::Stop(const std::string& why)
{
    std::fprintf(stderr, "line trace (%s): %s - the trace stops here, the port goes on\n",
                 PrintableText(path_).c_str(), why.c_str());
    file_.Reset();
}

}  // namespace win32
