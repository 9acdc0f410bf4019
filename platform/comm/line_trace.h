// A VCD waveform of one port's lines (DTR, RTS, CTS), written while the port
// is open; nothing else writes a port's line trace. The dispatcher tells
// it what each call changed once the call has succeeded; a backend tells it,
// as a LineWatcher, of a line that moved without a call. Such a move happens
// in the middle of the call that caused it, so it is held and written after
// that call's own record: the cause before its effect. Every record gets its
// own time, strictly increasing, so the file doubles as a call log.
//
// The records are held and written out at the end of each I2C frame, so that
// a line call costs no system call of its own and what is on disk is whole
// frames, whatever ends the program. Closing adds a last time stamp, after
// which a decoder sees the stop of the last frame.
//
// The trace never waits for its file while the port is in use: what a FIFO's
// reader has not taken yet stays held, whole frames at a time, and is offered
// again at the next frame's end. A reader that leaves more than kMostHeld
// bytes waiting has fallen behind, and the trace stops there; the bus never
// waits for it. Only the close gives a reader a moment to take the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "port_backend.h"
#include "trace_file.h"
#include "unique_fd.h"

namespace win32 {

// Nanoseconds from some fixed start, never going back.
using NanosecondClock = std::uint64_t (*)();
std::uint64_t SteadyNanoseconds();

class LineTrace final : public LineWatcher {
public:
    // Opens path for writing (see trace_file.h); nullptr (and a reason in error) when it cannot.
    // A test may give a clock of its own, one that repeats a time for instance.
    static std::unique_ptr<LineTrace> Create(const std::string& path, std::string& error,
                                             NanosecondClock clock = SteadyNanoseconds);

    // The closing time stamp, the records still held, and the file closed.
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // The levels at open, where the port can tell them.
    void Start(const LineLevels& levels);

    // A line call's own record: every one that succeeded is written, so the file is also a call log.
    void Record(TracedLine line, bool level);

    // SetCommState's line control: written where it changed a level.
    void Control(TracedLine line, bool level);

    // After every call: what moved during it without a call of its own.
    void EndOfCall();

    void MovedWithoutACall(TracedLine line, bool level) override;

private:
    LineTrace(TraceFile file, std::string path, NanosecondClock clock);
    std::uint64_t NextTime();
    std::string TakeMoved();
    void Write(TracedLine line, bool level);
    bool IsStop(TracedLine line, bool level) const;
    void WriteOut();
    int WriteWholePieces();
    std::size_t PieceEnd(std::size_t from) const;
    void GiveTheReaderAMoment();
    void Stop(const std::string& why);

    UniqueFd file_;
    bool fifo_;
    std::string path_;
    // The records not yet on disk; after them, from movedFrom_, the moves of
    // the call under way, each a level and a code without its time ("0#\n").
    std::string held_;
    std::size_t movedFrom_ = 0;
    // Offsets in held_ up to which it holds whole frames (or a long run of a
    // bus without a stop), ascending: where a write to a FIFO may end.
    std::vector<std::size_t> wholeUpTo_;
    std::uint64_t written_ = 0;  // bytes on disk so far, header and all
    NanosecondClock clock_;
    std::uint64_t opened_;
    std::uint64_t lastTime_ = 0;
    bool anyRecord_ = false;
    std::array<std::optional<bool>, 3> levels_;  // the last level written, by TracedLine
};

}  // namespace win32
