// A VCD waveform of one port's lines (DTR, RTS, CTS), written while the port is open.
// Every record gets its own time, strictly increasing, so the file doubles as a call log.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace win32 {

enum class TracedLine { DTR, RTS, CTS };

class LineTrace {
public:
    // Opens path for writing; nullptr (and a reason in error) when it cannot.
    static std::unique_ptr<LineTrace> Create(const std::string& path, std::string& error);

    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    void Record(TracedLine line, bool level);

private:
    explicit LineTrace(std::FILE* file);
    std::uint64_t NextTime();

    std::FILE* file_;
    std::chrono::steady_clock::time_point opened_;
    std::uint64_t lastTime_ = 0;
    bool anyRecord_ = false;
};

}  // namespace win32
