// A VCD waveform of one port's lines (DTR, RTS, CTS), written while the port is open.
// Every record gets its own time, strictly increasing, so the file doubles as a call log.
//
// The records are held and written out at the end of each I2C frame, so that
// a line call costs no system call of its own and what is on disk is whole
// frames, whatever ends the program. Closing adds a last time stamp, after
// which a decoder sees the stop of the last frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "unique_fd.h"

namespace win32 {

enum class TracedLine { DTR, RTS, CTS };

// Nanoseconds from some fixed start, never going back.
using NanosecondClock = std::uint64_t (*)();
std::uint64_t SteadyNanoseconds();

class LineTrace {
public:
    // Opens path for writing (see trace_file.h); nullptr (and a reason in error) when it cannot.
    // A test may give a clock of its own, one that repeats a time for instance.
    static std::unique_ptr<LineTrace> Create(const std::string& path, std::string& error,
                                             NanosecondClock clock = SteadyNanoseconds);

    // The closing time stamp, the records still held, and the file closed.
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // A write that fails, or a file that another program removed or cut
    // short, is reported once on standard error; the trace stops there.
    void Record(TracedLine line, bool level);

private:
    enum class Level : std::uint8_t { Unknown, Low, High };

    LineTrace(UniqueFd file, std::string path, NanosecondClock clock);
    std::uint64_t NextTime();
    bool EndsFrame(TracedLine line, bool level) const;
    void Remember(TracedLine line, bool level);
    void WriteOut();
    void Stop(const std::string& why);

    UniqueFd file_;
    std::string path_;
    std::string held_;
    std::uint64_t written_ = 0;  // bytes on disk so far, header and all
    NanosecondClock clock_;
    std::uint64_t opened_;
    std::uint64_t lastTime_ = 0;
    bool anyRecord_ = false;
    Level dtr_ = Level::Unknown;
    Level rts_ = Level::Unknown;
};

}  // namespace win32
