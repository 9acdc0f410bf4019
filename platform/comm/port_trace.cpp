/*
 * Records go out through Write, which also remembers each line's level for Control to compare
 * with. Moves reported during a call wait in held_ until EndOfCall writes them in the order they
 * came.
 */
#include "port_trace.h"

namespace win32 {

namespace {

std::size_t IndexOf(TracedLine line)
{
    return static_cast<std::size_t>(line);
}

}  // namespace

void PortTrace::Start(const LineLevels& levels)
{
    Write(TracedLine::DTR, levels.dtr);
    Write(TracedLine::RTS, levels.rts);
    Write(TracedLine::CTS, levels.cts);
}

void PortTrace::Call(TracedLine line, bool level)
{
    Write(line, level);
}

void PortTrace::Control(TracedLine line, bool level)
{
    // A line not written yet holds an empty optional, which differs from both levels, so its first
    // record is written.
    if (written_[IndexOf(line)] != level)
        Write(line, level);
}

void PortTrace::EndOfCall()
{
    for (const auto& [line, level] : held_)
        Write(line, level);
    held_.clear();
}

void PortTrace::MovedWithoutACall(TracedLine line, bool level)
{
    if (trace_)
        held_.emplace_back(line, level);
}

void PortTrace::Write(TracedLine line, bool level)
{
    if (!trace_)
        return;
    trace_->Record(line, level);
    written_[IndexOf(line)] = level;
}

}  // namespace win32
