/*
 * Writes line levels as a VCD text file. Create writes the header before handing out the object,
 * so each Record only appends a time and a value, and the destructor closes the file.
 */
#include "line_trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace win32 {

namespace {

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

// The codes declared here must match those in CodeOf, or a viewer cannot assign the changes to
// their wires.
void WriteHeader(std::FILE* file)
{
    std::fputs("$version relaycard line trace $end\n"
               "$timescale 1 ns $end\n"
               "$scope module port $end\n"
               "$var wire 1 ! DTR $end\n"
               "$var wire 1 \" RTS $end\n"
               "$var wire 1 # CTS $end\n"
               "$upscope $end\n"
               "$enddefinitions $end\n",
               file);
}

}  // namespace

std::unique_ptr<LineTrace> LineTrace::Create(const std::string& path, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = std::strerror(errno);
        return nullptr;
    }
    WriteHeader(file);
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<LineTrace>(new LineTrace(file));
}

LineTrace::LineTrace(std::FILE* file) : file_(file), opened_(std::chrono::steady_clock::now()) {}

LineTrace::~LineTrace()
{
    std::fclose(file_);  // flushes
}

// Nanoseconds since the open; each record gets a time of its own.
std::uint64_t LineTrace::NextTime()
{
    const auto elapsed = std::chrono::steady_clock::now() - opened_;
    std::uint64_t time = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    // Two records may read the same clock value: after 500, another 500 becomes 501. The
    // anyRecord_ test lets the very first record keep time 0.
    if (anyRecord_ && time <= lastTime_)
        time = lastTime_ + 1;
    anyRecord_ = true;
    lastTime_ = time;
    return time;
}

void LineTrace::Record(TracedLine line, bool level)
{
    // DTR going high at 500 ns is written as "#500" and then "1!" on the next line.
    std::fprintf(file_, "#%" PRIu64 "\n%c%c\n", NextTime(), level ? '1' : '0', CodeOf(line));
}

}  // namespace win32
