#include "demo_held_at_first_frame.h"

#include <chrono>

#include "file_text.h"

namespace {

// The idle bus's few records take some 60 bytes, a frame some 900.
constexpr std::size_t kIdleRecords = 200;

// What a trace holds before the first frame, measured on a run of its own; 0
// when the demo wrote no trace to measure.
std::size_t RoomBeforeFirstFrame(const std::string& demo, const TempDir& dir)
{
    const std::string path = dir.File("header.vcd");
    RunProgram(demo, {}, {{"COM2", "sim"}, {"COM2_TRACE", path}}, std::chrono::seconds(10));
    const std::string trace = FileText(path);
    const std::string end = "$enddefinitions $end\n";
    const std::size_t at = trace.find(end);
    return at == std::string::npos ? 0 : at + end.size() + kIdleRecords;
}

}  // namespace

DemoHeldAtFirstFrame::DemoHeldAtFirstFrame(const std::string& demo)
{
    const TempDir& dir = dir_;
    const std::size_t room = RoomBeforeFirstFrame(demo, dir);
    if (room == 0) {
        problem_ = "the demo wrote no trace to measure";
        return;
    }
    fifo_ = std::make_unique<FullFifo>(dir.File("trace.fifo"), room);
    if (!fifo_->Ready()) {
        problem_ = "the FIFO could not be filled";
        return;
    }
    demo_ = std::make_unique<SpawnedProgram>(demo, EnvironmentChanges{{"COM2", "sim"}, {"COM2_TRACE", fifo_->Path()}},
                                             dir.Path().string());
    if (!demo_->WaitInSystemCall(1, std::chrono::seconds(10)))
        problem_ = "the demo never waited in write(): " + demo_->StandardError();
}
