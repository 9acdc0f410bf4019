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

// A stop: SDA (DTR) rises while SCL (RTS) is high.
bool LineTrace::EndsFrame(TracedLine line, bool level) const
{
    if (line != TracedLine::DTR || dtr_ == Level::Unknown || rts_ == Level::Unknown)
        return false;
    const i2c::Levels before{dtr_ == Level::High, rts_ == Level::High};
    return i2c::ConditionOf(before, {level, before.scl}) == i2c::Condition::Stop;
}

void LineTrace::Remember(TracedLine line, bool level)
{
    const Level now = level ? Level::High : Level::Low;
    if (line == TracedLine::DTR)
        dtr_ = now;
    else if (line == TracedLine::RTS)
        rts_ = now;
}

void LineTrace::Record(TracedLine line, bool level)
{
    if (!file_.IsOpen())
        return;
    AppendTime(held_, NextTime());
    held_ += level ? '1' : '0';
    held_ += CodeOf(line);
    held_ += '\n';
    const bool frameEnds = EndsFrame(line, level);
    Remember(line, level);
    if (frameEnds || held_.size() >= kMostHeld)
        WriteOut();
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
