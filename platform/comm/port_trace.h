// The one place a port's line trace is written. The dispatcher tells it what
// each call changed once the call has succeeded; a backend tells it, as a
// LineWatcher, of a line that moved without a call. Such a move happens in
// the middle of the call that caused it, so it is held and written after
// that call's own record: the cause before its effect.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "line_trace.h"
#include "port_backend.h"

namespace win32 {

class PortTrace final : public LineWatcher {
public:
    PortTrace() = default;  // no trace
    explicit PortTrace(std::unique_ptr<LineTrace> trace) : trace_(std::move(trace)) {}

    bool IsOn() const { return trace_ != nullptr; }

    // The levels at open, where the port can tell them.
    void Start(const LineLevels& levels);

    // A line call's own record: every one that succeeded is written, so the file is also a call log.
    void Call(TracedLine line, bool level);

    // SetCommState's line control: written where it changed a level.
    void Control(TracedLine line, bool level);

    // After every call: what moved during it without a call of its own.
    void EndOfCall();

    void MovedWithoutACall(TracedLine line, bool level) override;

private:
    void Write(TracedLine line, bool level);

    std::unique_ptr<LineTrace> trace_;
    std::array<std::optional<bool>, 3> written_;  // the last level written, by TracedLine
    std::vector<std::pair<TracedLine, bool>> held_;
};

}  // namespace win32
